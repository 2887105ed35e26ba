import { enregistrerFiche, enregistrerFichesGroupees, lireTable, nouvelUuid, supprimerFiches, type BilanGroupe } from '../../../app/store';
import type { Fiche } from '../types';

export interface ResultatEnregistrement {
  ok: boolean;
  record?: Fiche;
  message?: string;
  conflit?: boolean;
}

export interface ResultatSuppression {
  ok: boolean;
  message?: string;
}

/**
 * How the workspace reads and writes records. The local store is one implementation; a
 * collaborator's device supplies another (snapshot tables and mutations) with the same shape,
 * so forms, quick creation, CSV import and deletion share one save path and one delete path.
 */
export interface AccesDonnees {
  /** Whole table, already limited to the current mode (training or not). */
  lire(table: string): Promise<Fiche[]>;
  enregistrer(table: string, fiche: Fiche, versionBase?: number): Promise<ResultatEnregistrement>;
  supprimer(table: string, ids: readonly string[]): Promise<ResultatSuppression>;
  /**
   * Many records in one transaction, all or none (a CSV import), read from `lots` as the writing
   * goes. Only the local store has it; elsewhere records are saved one by one.
   */
  enregistrerGroupe?(table: string, lots: Iterable<readonly Fiche[]>, suivi?: (faites: number) => void): Promise<BilanGroupe>;
}

/** The page's own database: saves journaled under the signed-in account, training kept apart. */
export function accesLocal(utilisateur: string, formation: boolean): AccesDonnees {
  return {
    async lire(table) {
      const fiches = await lireTable(table);
      return fiches.filter((f) => (f.est_formation === true) === formation);
    },
    async enregistrer(table, fiche) {
      const record = await enregistrerFiche(table, fiche, utilisateur, formation);
      return { ok: true, record };
    },
    async supprimer(table, ids) {
      await supprimerFiches(table, ids, utilisateur, formation);
      return { ok: true };
    },
    enregistrerGroupe(table, lots, suivi) {
      return enregistrerFichesGroupees(table, lots, utilisateur, formation, suivi);
    },
  };
}

/** What a collaborator's page reads and writes through: the owner's snapshot and the change function. */
export interface SourceMiroir {
  /** The mirror's current list for the table (empty when unknown). */
  table(table: string): readonly Fiche[];
  muter(changement: {
    type: 'upsert' | 'delete';
    table: string;
    record?: Fiche;
    id?: string;
    base_version?: number;
  }): Promise<{ ok: boolean; record?: Fiche; message?: string; conflit?: boolean; horsLigne?: boolean }>;
}

export const MESSAGES_MIROIR = Object.freeze({
  conflit: 'Conflit détecté : choisissez la version dans la fenêtre de résolution.',
  horsLigne: 'Hors ligne : fiche enregistrée en brouillon et mise en attente de synchronisation.',
  refus: "Enregistrement refusé par l'appareil maître.",
  refusSuppression: "Suppression refusée par l'appareil maître.",
});

/**
 * The record as a collaborator's page sends it: the workspace builds the envelope itself, since the
 * owner's store is not here to do it. Every save is a new operation (fresh `op_uuid`).
 */
export function enveloppeCollaborateur(fiche: Fiche, versionBase: number | undefined, maintenant: Date, uuid: () => string): Fiche {
  const instant = maintenant.toISOString();
  const texte = (v: unknown) => (typeof v === 'string' && v !== '' ? v : undefined);
  return {
    ...fiche,
    id: texte(fiche.id) ?? uuid(),
    op_uuid: texte(fiche.op_uuid) ?? uuid(),
    version_enregistrement: (versionBase ?? 0) + 1,
    cree_le: texte(fiche.cree_le) ?? instant,
    modifie_le: instant,
    est_formation: false,
  };
}

/** A collaborator's page: lists from the mirror, saves and deletes as changes sent to the owner. */
export function accesMiroir(source: SourceMiroir, maintenant: () => Date = () => new Date()): AccesDonnees {
  return {
    async lire(table) {
      return source.table(table).filter((f) => f.est_formation !== true);
    },
    async enregistrer(table, fiche, versionBase) {
      const record = enveloppeCollaborateur(fiche, versionBase, maintenant(), nouvelUuid);
      const r = await source.muter({ type: 'upsert', table, record, ...(versionBase === undefined ? {} : { base_version: versionBase }) });
      if (r.conflit) return { ok: false, conflit: true, message: r.message ?? MESSAGES_MIROIR.conflit };
      if (r.horsLigne && r.ok) return { ok: true, record, message: r.message ?? MESSAGES_MIROIR.horsLigne };
      if (r.ok) return { ok: true, record: r.record ?? record, message: r.message };
      return { ok: false, message: r.message ?? MESSAGES_MIROIR.refus };
    },
    async supprimer(table, ids) {
      // One change per record, in order; the first refusal stops and is shown.
      for (const id of ids) {
        const r = await source.muter({ type: 'delete', table, id });
        if (!r.ok) return { ok: false, message: r.message ?? MESSAGES_MIROIR.refusSuppression };
      }
      return { ok: true };
    },
  };
}

/** Training on a collaborator's page: practice records live in the page's memory only, never sent. */
export function accesMemoire(): AccesDonnees {
  const tables = new Map<string, Fiche[]>();
  const liste = (table: string) => tables.get(table) ?? [];
  return {
    async lire(table) {
      return [...liste(table)];
    },
    async enregistrer(table, fiche, versionBase) {
      const record: Fiche = { ...enveloppeCollaborateur(fiche, versionBase, new Date(), nouvelUuid), est_formation: true };
      tables.set(table, [record, ...liste(table).filter((f) => f.id !== record.id)]);
      return { ok: true, record };
    },
    async supprimer(table, ids) {
      tables.set(table, liste(table).filter((f) => !ids.includes(String(f.id))));
      return { ok: true };
    },
  };
}

/** Load order of a list: most recently modified first, compared as text. */
export function ordreChargement(fiches: Fiche[]): Fiche[] {
  const cle = (f: Fiche) => String(f.modifie_le ?? '');
  return fiches.sort((a, b) => (cle(a) < cle(b) ? 1 : cle(a) > cle(b) ? -1 : 0));
}

import { ConflitVersion, enregistrerDocument, enregistrerFiche, enregistrerFichesGroupees, lireTable, nouvelUuid, type BilanGroupe, type ChangementDocument } from '../../../app/store';
import { CLE_LOT_DOCUMENT } from '../../../app/lignes';
import type { Fiche } from '../types';

export interface ResultatEnregistrement {
  ok: boolean;
  record?: Fiche;
  message?: string;
  conflit?: boolean;
}

/** The outcome of saving a whole document: all its lines, or none. */
export interface ResultatDocument {
  ok: boolean;
  records?: Fiche[];
  message?: string;
  conflit?: boolean;
}

export const MESSAGE_CONFLIT_DOCUMENT = 'Conflit détecté : ce document a été modifié entre-temps ; rien n’a été enregistré.';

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
  /**
   * The forms' save: a document's lines (one line for the single form) saved and its removed lines
   * deleted together, stock moved with them where the module says so. Record-bringing paths (CSV
   * import) use `enregistrer`, which moves nothing. Without it, a document goes line by line
   * through `enregistrer` and `supprimer` (see `enregistrerDocumentPar`).
   */
  enregistrerDocument?(table: string, changement: ChangementDocument): Promise<ResultatDocument>;
  /** Deletes records; on the owner's store, stock taken by deleted lines comes back. */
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
    async enregistrerDocument(table, changement) {
      try {
        const records = await enregistrerDocument(table, changement, utilisateur, { formation, mouvements: !formation });
        return { ok: true, records };
      } catch (e) {
        if (e instanceof ConflitVersion) return { ok: false, conflit: true, message: MESSAGE_CONFLIT_DOCUMENT };
        throw e;
      }
    },
    async supprimer(table, ids) {
      await enregistrerDocument(table, { lignes: [], supprimees: ids.map((id) => ({ id })) }, utilisateur, { formation, mouvements: !formation });
      return { ok: true };
    },
    enregistrerGroupe(table, lots, suivi) {
      return enregistrerFichesGroupees(table, lots, utilisateur, formation, suivi);
    },
  };
}

/** A document saved through whatever the access offers: its own document save, else line by line. */
export function enregistrerDocumentPar(acces: AccesDonnees, table: string, changement: ChangementDocument): Promise<ResultatDocument> {
  return acces.enregistrerDocument ? acces.enregistrerDocument(table, changement) : documentLigneParLigne(acces, table, changement);
}

/**
 * A document through the one-record save and delete of a page that has no store of its own: lines
 * in order, then the removed ones; the first refusal stops and is reported.
 */
async function documentLigneParLigne(acces: AccesDonnees, table: string, changement: ChangementDocument): Promise<ResultatDocument> {
  const records: Fiche[] = [];
  // The save's own message (queued offline…) reaches the form as the single save gave it.
  let message: string | undefined;
  for (const l of changement.lignes) {
    const r = await acces.enregistrer(table, l.fiche, l.versionBase);
    if (!r.ok) return { ok: false, conflit: r.conflit, message: r.message, records };
    records.push(r.record ?? l.fiche);
    message = r.message ?? message;
  }
  const ids = (changement.supprimees ?? []).map((s) => s.id);
  if (ids.length > 0) {
    const r = await acces.supprimer(table, ids);
    if (!r.ok) return { ok: false, message: r.message, records };
  }
  return { ok: true, records, ...(message === undefined ? {} : { message }) };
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

/**
 * A collaborator's document: one upsert per line, each marked with the lot it belongs to (its size,
 * the line's rank, the lines the edit removed), so that the owner's page writes the lines only once
 * all of them have arrived, in one transaction. A line refused stops the rest, which are held back:
 * the lot never completes and the owner's store never sees part of the document.
 */
async function documentParLot(source: SourceMiroir, table: string, changement: ChangementDocument, maintenant: () => Date): Promise<ResultatDocument> {
  const lot = { id: nouvelUuid(), total: changement.lignes.length, supprimees: (changement.supprimees ?? []).map((s) => s.id) };
  const records: Fiche[] = [];
  let horsLigne = false;
  for (let rang = 0; rang < changement.lignes.length; rang++) {
    const { fiche, versionBase } = changement.lignes[rang];
    const record = { ...enveloppeCollaborateur(fiche, versionBase, maintenant(), nouvelUuid), [CLE_LOT_DOCUMENT]: { ...lot, rang } };
    const r = await source.muter({ type: 'upsert', table, record, ...(versionBase === undefined ? {} : { base_version: versionBase }) });
    if (r.conflit) return { ok: false, conflit: true, message: r.message ?? MESSAGES_MIROIR.conflit, records };
    if (!r.ok) return { ok: false, message: r.message ?? MESSAGES_MIROIR.refus, records };
    horsLigne ||= r.horsLigne === true;
    records.push(r.record ?? record);
  }
  return { ok: true, records, ...(horsLigne ? { message: MESSAGES_MIROIR.horsLigne } : {}) };
}

/** A collaborator's page: lists from the mirror, saves and deletes as changes sent to the owner. */
export function accesMiroir(source: SourceMiroir, maintenant: () => Date = () => new Date()): AccesDonnees {
  const acces: AccesDonnees = {
    enregistrerDocument(table, changement) {
      // One line and nothing removed is an ordinary save, as the single form always sent it.
      if (changement.lignes.length === 1 && (changement.supprimees ?? []).length === 0) return documentLigneParLigne(acces, table, changement);
      return documentParLot(source, table, changement, maintenant);
    },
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
  return acces;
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

import { enregistrerFiche, lireTable, supprimerFiches } from '../../../app/store';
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
  };
}

/** Load order of a list: most recently modified first, compared as text. */
export function ordreChargement(fiches: Fiche[]): Fiche[] {
  const cle = (f: Fiche) => String(f.modifie_le ?? '');
  return fiches.sort((a, b) => (cle(a) < cle(b) ? 1 : cle(a) > cle(b) ? -1 : 0));
}

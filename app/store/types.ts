import type { Fiche } from '../definitions/types';

/** The seven properties every business record carries besides its fields. */
export interface Enveloppe {
  id: string;
  op_uuid: string;
  version_enregistrement: number;
  cree_le: string;
  modifie_le: string;
  est_exemple?: boolean;
  est_formation: boolean;
}

/** The envelope key set: field-by-field comparisons of two versions leave these out. */
export const CLES_ENVELOPPE: readonly string[] = Object.freeze([
  'id',
  'op_uuid',
  'version_enregistrement',
  'cree_le',
  'modifie_le',
  'est_exemple',
  'est_formation',
]);

export type FicheStockee = Fiche & Enveloppe;

/** The memory of a deletion, carried by sync packages. */
export interface Tombstone {
  table: string;
  id: string;
  deleted_at: string;
  deleted_by: string;
  /**
   * The `version_enregistrement` the deleted record had: a newer edit elsewhere is not deleted by
   * it but raises a conflict. Absent from older packages and lists (such a tombstone deletes any version).
   */
  version_supprimee?: number;
}

/** Records of `parametres` and `meta`. */
export interface EnregistrementCle<V = unknown> {
  cle: string;
  valeur: V;
}

/** What the store needs of an account; the account module owns the full shape. */
export interface CompteStocke {
  id: string;
  [cle: string]: unknown;
}

/**
 * A record of the `formation` table as the training course writes it: one per learner and module,
 * keyed "{learner}::{module id}". Records read back may come from another writer: readers check
 * every field.
 */
// A type rather than an interface: a written record must also read as a `ProgressionLue`.
export type ProgressionStockee = {
  id: string;
  apprenant_id: string;
  module_id: string;
  etat: 'reussi' | 'en_cours';
  /** Best mark so far, 0–20. */
  note: number;
  /** JJ/MM/AAAA, absent until passed. */
  date_reussite?: string;
  date_delivrance?: string;
  reference: string;
};

/** A `formation` record as read, before its fields are checked. */
export type ProgressionLue = { id?: unknown } & Record<string, unknown>;

export interface ResultatRestauration {
  tablesRestaurees: number;
  lignesRestaurees: number;
  structure?: Record<string, unknown>;
}

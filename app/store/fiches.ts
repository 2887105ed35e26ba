import type { Transaction } from 'dexie';
import type { Fiche } from '../definitions/types';
import { base } from './base';
import { apresValidation, remplacer, retirer } from './cache';
import { versionEnregistrement } from './enveloppe';
import { executerAvecDelai } from './delai';
import { ajouterJournal } from './journal';
import { ecrireListeTombstones, fusionnerListes, lireListeTombstones, nouvelleTombstone } from './tombstones';
import type { FicheStockee } from './types';
import { nouvelUuid } from './uuid';

export interface OptionsEnregistrement {
  /** The instant written, for saves made together whose order must show (the lines of a document). */
  maintenant?: string;
  /** Why the record changed, written after the version in the journal ("Vente VEN-2027-0012 : −12"). */
  cause?: string;
}

export function identifiant(valeur: unknown): string | undefined {
  if (valeur === undefined || valeur === null || valeur === '') return undefined;
  return String(valeur);
}

/**
 * The record a save stores: the stored one overwritten by the caller's, with the next version; the
 * caller's version and creation instant are never taken.
 */
export function versionSuivante(
  stockee: FicheStockee | undefined,
  fiche: Fiche,
  id: string,
  opUuid: string,
  maintenant: string,
  formation: boolean,
): FicheStockee {
  return {
    ...stockee,
    ...fiche,
    id,
    op_uuid: opUuid,
    version_enregistrement: (versionEnregistrement(stockee?.version_enregistrement) ?? 0) + 1,
    cree_le: stockee?.cree_le ?? maintenant,
    modifie_le: maintenant,
    est_formation: formation,
  };
}

/**
 * The single write path for business records: idempotent by `op_uuid`, versioned, journaled and
 * cancelling any tombstone of the record, all in one transaction. A training save touches neither
 * journal nor tombstones.
 */
export function enregistrerFiche(
  table: string,
  fiche: Fiche,
  utilisateur: string,
  formation = false,
  options: OptionsEnregistrement = {},
): Promise<FicheStockee> {
  return executerAvecDelai(async () => {
    const db = base();
    const tableFiches = db.tableModule(table);
    return db.transaction('rw', tableFiches, db.journal, db.meta, (tx) => enregistrerDans(tx, table, fiche, utilisateur, formation, options));
  });
}

/**
 * The save's steps inside a write transaction that covers the module table, `journal` and `meta`.
 * Called with the transaction its caller opened (a document's lines), the memory copy of the table
 * follows each record once that transaction commits, rather than being read again.
 */
export async function enregistrerDans(
  tx: Transaction,
  table: string,
  fiche: Fiche,
  utilisateur: string,
  formation = false,
  options: OptionsEnregistrement = {},
): Promise<FicheStockee> {
  const tableFiches = base().tableModule(table);
  const maintenant = options.maintenant ?? new Date().toISOString();
  const id = identifiant(fiche.id) ?? nouvelUuid();
  const opUuid = identifiant(fiche.op_uuid) ?? nouvelUuid();
  const stockee = await tableFiches.get(id);
  if (stockee && stockee.op_uuid === opUuid) return stockee;
  const nouvelle = versionSuivante(stockee, fiche, id, opUuid, maintenant, formation);
  const version = nouvelle.version_enregistrement;
  await tableFiches.put(nouvelle);
  // Memory follows only once the outermost transaction has committed: a rollback leaves it as it was.
  apresValidation(tx, table, remplacer(nouvelle));
  if (!formation) {
    const tombstones = await lireListeTombstones();
    const restants = tombstones.filter((t) => !(t.table === table && t.id === id));
    if (restants.length !== tombstones.length) await ecrireListeTombstones(restants);
    const details = options.cause ? `version=${version}; ${options.cause}` : `version=${version}`;
    await ajouterJournal(utilisateur, stockee ? 'MODIFICATION' : 'CREATION', `${table}:${id}`, details);
  }
  return nouvelle;
}

/**
 * The single delete path: tombstones every id given and journals the count given. An empty list
 * does nothing and returns 0, whatever the table. A training delete removes only records stored as
 * training records and writes no tombstone: tombstones travel to other installations, and training
 * records never do.
 */
export function supprimerFiches(
  table: string,
  ids: readonly string[],
  utilisateur: string,
  formation = false,
): Promise<number> {
  return executerAvecDelai(async () => {
    if (ids.length === 0) return 0;
    const db = base();
    const tableFiches = db.tableModule(table);
    return db.transaction('rw', tableFiches, db.journal, db.meta, (tx) => supprimerDans(tx, table, ids, utilisateur, formation));
  });
}

/** The delete's steps inside a write transaction covering the module table, `journal` and `meta` (see `enregistrerDans`). */
export async function supprimerDans(
  tx: Transaction,
  table: string,
  ids: readonly string[],
  utilisateur: string,
  formation = false,
): Promise<number> {
  if (ids.length === 0) return 0;
  const tableFiches = base().tableModule(table);
  const maintenant = new Date().toISOString();
  let cibles = [...ids];
  const stockees = new Map((await tableFiches.bulkGet(cibles)).map((f, i) => [cibles[i], f]));
  if (formation) cibles = cibles.filter((id) => stockees.get(id)?.est_formation === true);
  await tableFiches.bulkDelete(cibles);
  apresValidation(tx, table, retirer(cibles));
  if (!formation) {
    const nouvelles = cibles.map((id) => nouvelleTombstone(table, id, maintenant, utilisateur, stockees.get(id)));
    await ecrireListeTombstones(fusionnerListes(await lireListeTombstones(), nouvelles));
  }
  await ajouterJournal(utilisateur, 'SUPPRESSION_GROUPEE', table, `nb=${cibles.length}`);
  return cibles.length;
}

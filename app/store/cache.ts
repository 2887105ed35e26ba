import Dexie, { type Transaction } from 'dexie';
import { MODULES } from '../definitions/modules';
import { NOM_BASE } from './schema';
import type { FicheStockee } from './types';
import { apresTransaction, transactionRacine } from './validation';

/**
 * Module tables kept in memory once read, so opening a workspace does not wait for a whole-table
 * IndexedDB read. An entry is dropped whenever Dexie reports a committed change to its table, from
 * this page or another tab of the same database; the store's own write paths then put back the
 * updated table when theirs was the only change. Nothing changes before the outermost transaction
 * around a write has committed: a save inside a larger transaction drops the table at that commit,
 * and leaves it as it was if that transaction aborts. Kept
 * records are frozen; every read hands out copies, so a caller may change what it read without
 * touching what the next one reads.
 */

export type Modificateur = (fiches: FicheStockee[]) => FicheStockee[];

const entrees = new Map<string, readonly FicheStockee[]>();
const enCours = new Map<string, { generation: number; lecture: Promise<readonly FicheStockee[]> }>();
// Bumped on every change to a table: a read begun before a change must not be kept afterwards.
const generations = new Map<string, number>();

const generation = (table: string) => generations.get(table) ?? 0;

export function invaliderTable(table: string): void {
  generations.set(table, generation(table) + 1);
  entrees.delete(table);
  enCours.delete(table);
}

/** Forgets every table (database closed, replaced or deleted). */
export function viderCache(): void {
  for (const m of MODULES) invaliderTable(m.table);
}

const PREFIXE = `idb://${NOM_BASE}/`;

// Local commits are reported synchronously when the transaction completes; other tabs' (and other
// connections') through Dexie's broadcast of the same event.
Dexie.on('storagemutated', (parties: Record<string, unknown>) => {
  if ('all' in parties) return viderCache();
  const touchees = new Set<string>();
  for (const cle of Object.keys(parties)) {
    if (cle.startsWith(PREFIXE)) touchees.add(cle.slice(PREFIXE.length).split('/')[0]);
  }
  for (const table of touchees) invaliderTable(table);
});

function figer(fiches: FicheStockee[]): readonly FicheStockee[] {
  for (const f of fiches) Object.freeze(f);
  return Object.freeze(fiches);
}

// Records are flat (field values are texts, numbers and booleans): a shallow copy is the reader's own.
const copies = (fiches: readonly FicheStockee[]): FicheStockee[] => fiches.map((f) => ({ ...f }));

/** The table from memory when current, otherwise read by `lire` (concurrent callers share one read). */
export async function lireTableCachee(table: string, lire: () => Promise<FicheStockee[]>): Promise<FicheStockee[]> {
  return copies(await lireTableFigee(table, lire));
}

/**
 * The kept table itself, frozen and shared by every caller: the same array until a change to the
 * table commits, so a reader may keep what it made from it for as long as it gets that array back.
 */
export async function lireTableFigee(table: string, lire: () => Promise<FicheStockee[]>): Promise<readonly FicheStockee[]> {
  const connue = entrees.get(table);
  if (connue) return connue;
  const gen = generation(table);
  let attente = enCours.get(table);
  if (!attente || attente.generation !== gen) {
    const lecture = lire().then(figer);
    attente = { generation: gen, lecture };
    enCours.set(table, attente);
    lecture.then(
      (fiches) => {
        if (enCours.get(table) === attente) enCours.delete(table);
        if (generation(table) === gen) entrees.set(table, fiches);
      },
      () => {
        if (enCours.get(table) === attente) enCours.delete(table);
      },
    );
  }
  return attente.lecture;
}

/** What one outermost transaction will do to the memory copy of one table when it commits. */
interface ChangementEnAttente {
  generation: number;
  fiches: readonly FicheStockee[] | undefined;
  modificateurs: Modificateur[];
  invalider: boolean;
}

const enAttente = new WeakMap<Transaction, Map<string, ChangementEnAttente>>();

/** Once committed: the table cached before the first write, changed in order, if nothing else reached it. */
function appliquer(table: string, c: ChangementEnAttente): void {
  // One bump is the transaction's own commit report; more means another change came in between.
  if (c.invalider || !c.fiches || generation(table) - c.generation > 1) {
    invaliderTable(table);
    return;
  }
  generations.set(table, c.generation + 1);
  enCours.delete(table);
  let fiches = c.fiches.slice();
  for (const modifier of c.modificateurs) fiches = modifier(fiches);
  entrees.set(table, Object.freeze(fiches));
}

/**
 * Called inside a write transaction after writing to `table`: once the outermost transaction around
 * `transaction` commits, the memory copy is changed by `modifier` (dropped when none is given); if
 * that transaction aborts, the memory copy is dropped. Inside a caller's transaction the copy is
 * dropped at its commit rather than changed: the caller may have written the table directly too,
 * which only a fresh read sees.
 */
export function apresValidation(transaction: Transaction, table: string, modifier?: Modificateur): void {
  // Grouped by outermost transaction: two saves of one table inside it change one copy in turn.
  const racine = transactionRacine(transaction);
  let tables = enAttente.get(racine);
  if (!tables) {
    const changements = new Map<string, ChangementEnAttente>();
    tables = changements;
    enAttente.set(racine, changements);
    apresTransaction(
      racine,
      () => changements.forEach((c, t) => appliquer(t, c)),
      () => changements.forEach((_c, t) => invaliderTable(t)),
    );
  }
  let changement = tables.get(table);
  if (!changement) {
    changement = { generation: generation(table), fiches: entrees.get(table), modificateurs: [], invalider: false };
    tables.set(table, changement);
  }
  if (modifier && !transaction.parent) changement.modificateurs.push(modifier);
  else changement.invalider = true;
}

/** Replaces (or adds) one record in a table copy; the record is copied now, as it was written. */
export function remplacer(fiche: FicheStockee): Modificateur {
  const copie = Object.freeze({ ...fiche });
  return (fiches) => {
    const i = fiches.findIndex((f) => f.id === copie.id);
    if (i >= 0) fiches[i] = copie;
    else fiches.push(copie);
    return fiches;
  };
}

export function retirer(ids: readonly string[]): Modificateur {
  const ensemble = new Set(ids);
  return (fiches) => fiches.filter((f) => !ensemble.has(f.id));
}

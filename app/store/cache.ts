import Dexie from 'dexie';
import { MODULES } from '../definitions/modules';
import { NOM_BASE } from './schema';
import type { FicheStockee } from './types';

/**
 * Module tables kept in memory once read, so opening a workspace does not wait for a whole-table
 * IndexedDB read. An entry is dropped whenever Dexie reports a committed change to its table, from
 * this page or another tab of the same database; the store's own write paths then put back the
 * updated table when theirs was the only change. Records are frozen and every read returns a new
 * array, so no caller can change what the next one reads.
 */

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

/** The table from memory when current, otherwise read by `lire` (concurrent callers share one read). */
export async function lireTableCachee(table: string, lire: () => Promise<FicheStockee[]>): Promise<FicheStockee[]> {
  const connue = entrees.get(table);
  if (connue) return connue.slice();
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
  return (await attente.lecture).slice();
}

export interface Jeton {
  table: string;
  generation: number;
  fiches: readonly FicheStockee[] | undefined;
}

/** Taken just before a write transaction, to put the table back after it commits. */
export function avantEcriture(table: string): Jeton {
  return { table, generation: generation(table), fiches: entrees.get(table) };
}

/**
 * After a committed write: the table cached before it, changed by `modifier`, when no other change
 * reached the table in between (one bump is this write's own report). Otherwise it stays dropped.
 */
export function apresEcriture(jeton: Jeton, modifier: (fiches: FicheStockee[]) => FicheStockee[]): void {
  const { table, fiches } = jeton;
  const ecart = generation(table) - jeton.generation;
  if (ecart > 1 || !fiches) {
    invaliderTable(table);
    return;
  }
  generations.set(table, jeton.generation + 1);
  enCours.delete(table);
  entrees.set(table, Object.freeze(modifier(fiches.slice())));
}

/** Replaces (or adds) one record in a table copy; the others are frozen already. */
export function remplacer(fiche: FicheStockee): (fiches: FicheStockee[]) => FicheStockee[] {
  return (fiches) => {
    const copie = Object.freeze({ ...fiche });
    const i = fiches.findIndex((f) => f.id === fiche.id);
    if (i >= 0) fiches[i] = copie;
    else fiches.push(copie);
    return fiches;
  };
}

export function retirer(ids: readonly string[]): (fiches: FicheStockee[]) => FicheStockee[] {
  const ensemble = new Set(ids);
  return (fiches) => fiches.filter((f) => !ensemble.has(f.id));
}

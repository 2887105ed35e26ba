import Dexie from 'dexie';
import { base } from './base';
import { apresValidation, lireTableCachee, lireTableFigee, remplacer } from './cache';
import { executer } from './erreurs';
import type { CompteStocke, FicheStockee } from './types';

/** Plain reads and writes: no versioning, journal or tombstone. */

export function lireFiche(table: string, id: string): Promise<FicheStockee | undefined> {
  return executer(() => base().tableModule(table).get(id));
}

/**
 * A whole module table; lists filter and sort in memory. Served from memory while no change has
 * been committed since the last read; array and records are the caller's own to change. Inside a
 * transaction the table is read through it (it may hold changes not committed yet) and not kept.
 */
export function lireTable(table: string): Promise<FicheStockee[]> {
  return executer(() => {
    const tableFiches = base().tableModule(table);
    if (Dexie.currentTransaction) return tableFiches.toArray();
    return lireTableCachee(table, () => tableFiches.toArray());
  });
}

/**
 * The same table as kept in memory, shared and frozen (never to be changed): the same array until a
 * change to the table commits. Inside a transaction it is read through it, into a new array each time.
 */
export function lireTablePartagee(table: string): Promise<readonly FicheStockee[]> {
  return executer(async () => {
    const tableFiches = base().tableModule(table);
    if (Dexie.currentTransaction) return Object.freeze(await tableFiches.toArray());
    return lireTableFigee(table, () => tableFiches.toArray());
  });
}

/** Fills the memory copy of the given tables one after the other, for a later open. */
export async function prechaufferTables(tables: readonly string[]): Promise<void> {
  for (const table of tables) await lireTable(table);
}

/** Puts a record exactly as given (conflict resolution and sync merge). */
export function ecrireFiche(table: string, fiche: FicheStockee): Promise<void> {
  return executer(async () => {
    const db = base();
    const tableFiches = db.tableModule(table);
    await db.transaction('rw', tableFiches, async (tx) => {
      await tableFiches.put(fiche);
      apresValidation(tx, table, remplacer(fiche));
    });
  });
}

export function lireComptes<T extends CompteStocke = CompteStocke>(): Promise<T[]> {
  return executer(async () => (await base().comptes.toArray()) as T[]);
}

export function lireCompte<T extends CompteStocke = CompteStocke>(id: string): Promise<T | undefined> {
  return executer(async () => (await base().comptes.get(id)) as T | undefined);
}

export function ecrireCompte(compte: CompteStocke): Promise<void> {
  return executer(async () => {
    await base().comptes.put(compte);
  });
}

export function lireParametre<V = unknown>(cle: string): Promise<V | undefined> {
  return executer(async () => (await base().parametres.get(cle))?.valeur as V | undefined);
}

export function ecrireParametre(cle: string, valeur: unknown): Promise<void> {
  return executer(async () => {
    await base().parametres.put({ cle, valeur });
  });
}

export function lireMeta<V = unknown>(cle: string): Promise<V | undefined> {
  return executer(async () => (await base().meta.get(cle))?.valeur as V | undefined);
}

export function ecrireMeta(cle: string, valeur: unknown): Promise<void> {
  return executer(async () => {
    await base().meta.put({ cle, valeur });
  });
}

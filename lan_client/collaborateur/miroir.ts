/**
 * The collaborator's in-memory copy of the owner's five module tables, taken from the service's
 * snapshot, with this browser's pending changes laid over it so that the lists show them.
 */

import { TABLES_MODULES } from '../../app/definitions/modules';
import type { FicheStockee } from '../../app/store';
import { idOperation, type Changement } from './operation';

export type Miroir = Readonly<Record<string, readonly FicheStockee[]>>;

/** One change laid over the mirror: an upsert replaces the record with its id or goes first, a delete removes it. */
export function appliquerOperation(miroir: Miroir, operation: Changement): Miroir {
  const id = idOperation(operation);
  const liste = miroir[operation.table];
  if (id === undefined || liste === undefined) return miroir;
  if (operation.type === 'delete') return { ...miroir, [operation.table]: liste.filter((f) => f.id !== id) };
  const fiche = operation.record as FicheStockee;
  const position = liste.findIndex((f) => f.id === id);
  const nouvelle = position < 0 ? [fiche, ...liste] : liste.map((f, i) => (i === position ? fiche : f));
  return { ...miroir, [operation.table]: nouvelle };
}

/** A record as the service sends it: an object with a text `id`. */
export function estFiche(v: unknown): v is FicheStockee {
  return v !== null && typeof v === 'object' && !Array.isArray(v) && typeof (v as { id?: unknown }).id === 'string';
}

/**
 * The mirror from a snapshot's `tables` with `enAttente` laid over it in order, or null when the
 * answer has not the expected shape: the caller then keeps its last good copy.
 */
export function miroirDepuisInstantane(tables: unknown, enAttente: readonly Changement[]): Miroir | null {
  if (tables === null || typeof tables !== 'object' || Array.isArray(tables)) return null;
  const source = tables as Record<string, unknown>;
  const miroir: Record<string, readonly FicheStockee[]> = {};
  for (const table of TABLES_MODULES) {
    const liste = source[table] ?? [];
    if (!Array.isArray(liste) || !liste.every(estFiche)) return null;
    miroir[table] = liste;
  }
  return enAttente.reduce<Miroir>(appliquerOperation, miroir);
}

/**
 * A document of several lines sent by a collaborator's page: each line is an ordinary upsert whose
 * record carries a `lot_document` marker (the lot's id, its size, the line's rank and the lines the
 * edit removed). The owner's page holds the lines back until the whole lot has arrived, then
 * applies it in one transaction: the document reaches its store whole or not at all, each line once.
 * No route of the LAN service changes; the marker never reaches the owner's records.
 */

import { CLE_LOT_DOCUMENT as CLE_LOT } from '../app/lignes';

/** `meta` key of the lots still waiting for some of their lines. */
export const CLE_LOTS_EN_ATTENTE = 'lots_wifi_en_attente';
/** A shop's document never comes near this; more is refused as malformed. */
export const LIGNES_MAX_LOT = 500;
/** Lots never completed (a later line refused by the service) are forgotten past this many. */
export const LOTS_MAX_EN_ATTENTE = 200;

export interface MarqueLot {
  id: string;
  total: number;
  rang: number;
  supprimees: string[];
}

export interface LigneEnAttente {
  rang: number;
  op: string;
  record: Record<string, unknown>;
}

export interface LotEnAttente {
  id: string;
  table: string;
  utilisateur: string;
  total: number;
  supprimees: string[];
  lignes: LigneEnAttente[];
}

const entier = (v: unknown): v is number => typeof v === 'number' && Number.isSafeInteger(v);

/** The marker of a pulled record, or undefined when it has none or a malformed one (then it is an ordinary upsert). */
export function lireMarque(record: Record<string, unknown>): MarqueLot | undefined {
  const m = record[CLE_LOT];
  if (typeof m !== 'object' || m === null || Array.isArray(m)) return undefined;
  const o = m as Record<string, unknown>;
  if (typeof o.id !== 'string' || o.id === '' || !entier(o.total) || !entier(o.rang)) return undefined;
  if (o.total < 1 || o.total > LIGNES_MAX_LOT || o.rang < 0 || o.rang >= o.total) return undefined;
  const supprimees = Array.isArray(o.supprimees) ? o.supprimees.filter((x): x is string => typeof x === 'string' && x !== '') : [];
  return { id: o.id, total: o.total, rang: o.rang, supprimees: supprimees.slice(0, LIGNES_MAX_LOT) };
}

/** The record without its marker, as the owner's store keeps it. */
export function sansMarque(record: Record<string, unknown>): Record<string, unknown> {
  const { [CLE_LOT]: _marque, ...fiche } = record;
  return fiche;
}

/** Stored lots as read back: anything malformed is dropped rather than trusted. */
export function lireLots(valeur: unknown): LotEnAttente[] {
  if (!Array.isArray(valeur)) return [];
  return valeur.filter(
    (l): l is LotEnAttente =>
      typeof l === 'object' && l !== null && typeof l.id === 'string' && typeof l.table === 'string' && Array.isArray(l.lignes) && entier(l.total),
  );
}

/**
 * One more line into the waiting lots: the lot it completes (removed from the list), or none. A
 * line already held (same rank or same operation) changes nothing.
 */
export function recevoirLigne(
  lots: readonly LotEnAttente[],
  table: string,
  utilisateur: string,
  marque: MarqueLot,
  ligne: LigneEnAttente,
): { lots: LotEnAttente[]; complet?: LotEnAttente; deja: boolean } {
  const existant = lots.find((l) => l.id === marque.id);
  const lot: LotEnAttente = existant ?? { id: marque.id, table, utilisateur, total: marque.total, supprimees: marque.supprimees, lignes: [] };
  if (lot.lignes.some((l) => l.rang === ligne.rang || l.op === ligne.op)) return { lots: [...lots], deja: true };
  const suivant: LotEnAttente = { ...lot, lignes: [...lot.lignes, ligne].sort((a, b) => a.rang - b.rang) };
  const autres = lots.filter((l) => l.id !== marque.id);
  if (suivant.lignes.length >= suivant.total) return { lots: autres, complet: suivant, deja: false };
  const liste = [...autres, suivant];
  return { lots: liste.slice(Math.max(0, liste.length - LOTS_MAX_EN_ATTENTE)), deja: false };
}

import type { Table } from 'dexie';

/** Records per `bulkPut`: the page clones each batch in one go, some ten milliseconds for this many. */
export const TAILLE_LOT = 250;

/**
 * Puts `fiches` inside the caller's transaction in batches, each one issued once the batch before
 * the previous one is stored. Cloning a batch is then a short task of its own, and the engine always
 * has a batch to write while the page clones the next one. The transaction stays open throughout:
 * a request is pending at every pause. A failed batch fails the whole call (and the transaction).
 */
export async function ecrireParLots<T>(table: Table<T>, fiches: readonly T[], taille = TAILLE_LOT): Promise<void> {
  const enVol: Promise<unknown>[] = [];
  for (let i = 0; i < fiches.length; i += taille) {
    const lot = table.bulkPut(fiches.slice(i, i + taille));
    // Awaited below; a failure meanwhile must not also surface as an unhandled rejection.
    lot.catch(() => undefined);
    enVol.push(lot);
    if (enVol.length >= 2) await enVol.shift();
  }
  for (const lot of enVol) await lot;
}

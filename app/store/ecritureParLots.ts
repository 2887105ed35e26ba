import type { Table } from 'dexie';

/** Records per `bulkPut`: the page clones each batch in one go, some ten milliseconds for this many. */
export const TAILLE_LOT = 250;
/** Past this much work in one task, the next batch waits for a later one. */
const BUDGET_TACHE_MS = 30;

/** Tells whether the event loop has run another task since this call. */
function suiviTours(): () => boolean {
  let tourne = false;
  const canal = new MessageChannel();
  canal.port1.onmessage = () => {
    tourne = true;
    canal.port1.close();
  };
  canal.port2.postMessage(null);
  return () => tourne;
}

/**
 * Puts `fiches` inside the caller's transaction in batches, each one issued once the batch before
 * the previous one is stored, so the engine writes a batch while the page clones the next. A batch
 * already stored resolves at once, in the same task: when the engine keeps ahead like that and the
 * task has run past its budget, the loop waits for the batch it just issued, which is always
 * answered in a later task. The transaction stays open throughout (a request is pending at every
 * pause). A failed batch fails the whole call, and with it the transaction.
 */
export async function ecrireParLots<T>(table: Table<T>, fiches: readonly T[], taille = TAILLE_LOT): Promise<void> {
  const enVol: Promise<unknown>[] = [];
  let tourne = suiviTours();
  let debut = performance.now();
  for (let i = 0; i < fiches.length; i += taille) {
    const lot = table.bulkPut(fiches.slice(i, i + taille));
    // Awaited below; a failure meanwhile must not also surface as an unhandled rejection.
    lot.catch(() => undefined);
    enVol.push(lot);
    if (!tourne() && performance.now() - debut > BUDGET_TACHE_MS) {
      while (enVol.length > 0) await enVol.shift();
    } else if (enVol.length >= 2) {
      await enVol.shift();
    }
    if (tourne()) {
      tourne = suiviTours();
      debut = performance.now();
    }
  }
  for (const lot of enVol) await lot;
}

import type { Transaction } from 'dexie';

/** The outermost transaction: the one whose commit makes the writes made inside `transaction` durable. */
export function transactionRacine(transaction: Transaction): Transaction {
  let racine = transaction;
  while (racine.parent) racine = racine.parent;
  return racine;
}

/**
 * Side effects of a write outside the database (the memory copy of a table, the journal's anchor)
 * wait for the outermost transaction: a save made inside a larger transaction is not durable until
 * that one commits, and is undone if it aborts.
 */
export function apresTransaction(transaction: Transaction, siValidee: () => void, siAbandonnee?: () => void): void {
  const racine = transactionRacine(transaction);
  let fini = false;
  const une = (effet?: () => void) => () => {
    if (fini) return;
    fini = true;
    effet?.();
  };
  racine.on('complete', une(siValidee));
  // A failed transaction reports "error", an aborted one "abort"; either is its end.
  racine.on('error', une(siAbandonnee));
  racine.on('abort', une(siAbandonnee));
}

import type { Transaction } from 'dexie';

/** The outermost transaction: the one whose commit makes the writes made inside `transaction` durable. */
export function transactionRacine(transaction: Transaction): Transaction {
  let racine = transaction;
  while (racine.parent) racine = racine.parent;
  return racine;
}

interface Effets {
  siValidee: (() => void)[];
  siAbandonnee: (() => void)[];
}

const parRacine = new WeakMap<Transaction, Effets>();

function executerDansLOrdre(effets: readonly (() => void)[]): void {
  for (const effet of effets) effet();
}

/**
 * Side effects of a write outside the database (the memory copy of a table, the journal's anchor)
 * wait for the outermost transaction: a save made inside a larger transaction is not durable until
 * that one commits, and is undone if it aborts. Effects run in the order they were asked for.
 */
export function apresTransaction(transaction: Transaction, siValidee: () => void, siAbandonnee?: () => void): void {
  const racine = transactionRacine(transaction);
  let effets = parRacine.get(racine);
  if (!effets) {
    const nouveaux: Effets = { siValidee: [], siAbandonnee: [] };
    effets = nouveaux;
    parRacine.set(racine, nouveaux);
    let fini = false;
    const une = (liste: (() => void)[]) => () => {
      if (fini) return;
      fini = true;
      executerDansLOrdre(liste);
    };
    racine.on('complete', une(nouveaux.siValidee));
    // A failed transaction reports "error", an aborted one "abort"; either is its end.
    racine.on('error', une(nouveaux.siAbandonnee));
    racine.on('abort', une(nouveaux.siAbandonnee));
  }
  effets.siValidee.push(siValidee);
  if (siAbandonnee) effets.siAbandonnee.push(siAbandonnee);
}

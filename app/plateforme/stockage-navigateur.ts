/**
 * What the page keeps outside its database: the browser's key/value storages, and the one way to
 * read and write a key there. Reaching a storage or one of its keys may throw (storage disabled,
 * a sandboxed frame, private mode, quota): an unreadable key reads as missing, and a write that
 * fails is ignored, since everything kept here (preferences, drafts, the journal's anchor, a
 * session's identity) still holds in memory for this page.
 */
export type Stockage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

/** The part of a storage that reading and writing keys needs (preferences, a test's memory). */
export type StockageCles = Pick<Storage, 'getItem' | 'setItem'>;

// Reaching a storage can itself throw (storage disabled, a sandboxed frame): that is no storage.
function atteindre(lire: () => Storage | undefined): Stockage | null {
  try {
    return lire() ?? null;
  } catch {
    return null;
  }
}

/** Local storage: kept across restarts, shared by the installation's windows. */
export function stockageLocal(): Stockage | null {
  return atteindre(() => globalThis.localStorage);
}

/** Session storage: one window's, kept across a reload but not a restart. */
export function stockageSession(): Stockage | null {
  return atteindre(() => globalThis.sessionStorage);
}

/** A key's text; no storage, an unreadable storage and a missing key all read as null. */
export function lireCle(stockage: Pick<Storage, 'getItem'> | null, cle: string): string | null {
  try {
    return stockage ? stockage.getItem(cle) : null;
  } catch {
    return null;
  }
}

/** Writes that fail are ignored on purpose: the value still applies for this page. */
export function ecrireCle(stockage: Pick<Storage, 'setItem'> | null, cle: string, valeur: string): void {
  try {
    stockage?.setItem(cle, valeur);
  } catch {
    // ignored on purpose
  }
}

/** Removals that fail are ignored too: nothing more can be done from the page. */
export function effacerCle(stockage: Pick<Storage, 'removeItem'> | null, cle: string): void {
  try {
    stockage?.removeItem(cle);
  } catch {
    // ignored on purpose
  }
}

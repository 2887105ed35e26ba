/** What the page keeps outside its database: the browser's key/value storages. */
export type Stockage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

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

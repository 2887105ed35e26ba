/** The part of local storage the preferences use; reading or writing may throw (private mode, quota). */
export interface Stockage {
  getItem(cle: string): string | null;
  setItem(cle: string, valeur: string): void;
}

/** Unreadable storage reads as empty. */
export function lireCle(stockage: Stockage | null, cle: string): string | null {
  try {
    return stockage ? stockage.getItem(cle) : null;
  } catch {
    return null;
  }
}

/** Preference writes that fail are ignored: the value still applies for this page. */
export function ecrireCle(stockage: Stockage | null, cle: string, valeur: string): void {
  try {
    stockage?.setItem(cle, valeur);
  } catch {
    // ignored on purpose
  }
}

export function stockageNavigateur(): Stockage | null {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
}

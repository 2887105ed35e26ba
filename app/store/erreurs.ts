/** The store's one error: every failure of a store operation reaches its caller as this. */
export class ErreurStockage extends Error {
  override name = 'ErreurStockage';
}

/** Turns an IndexedDB/Dexie failure into a named French error, keeping the original as `cause`. */
export function versErreurStockage(erreur: unknown): ErreurStockage {
  if (erreur instanceof ErreurStockage) return erreur;
  const nom = erreur instanceof Error ? erreur.name : '';
  const interne = (erreur as { inner?: { name?: string } } | null)?.inner?.name ?? '';
  let message: string;
  if (nom === 'QuotaExceededError' || interne === 'QuotaExceededError') {
    message = 'Espace de stockage local plein : opération annulée.';
  } else if (nom === 'DatabaseClosedError') {
    message = 'Base locale fermée : opération annulée.';
  } else {
    message = `Échec de l'accès à la base locale (${nom || 'erreur inconnue'}) : opération annulée.`;
  }
  return new ErreurStockage(message, { cause: erreur });
}

/** Runs a store operation and reports any failure as an `ErreurStockage`. */
export async function executer<T>(operation: () => Promise<T>): Promise<T> {
  try {
    return await operation();
  } catch (erreur) {
    throw versErreurStockage(erreur);
  }
}

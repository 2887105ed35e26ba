import { fermerBase } from './base';
import { ErreurStockage, executer } from './erreurs';

/**
 * How long a write of a few records may take before the user is told. A healthy store answers in
 * milliseconds; a web view whose storage process died never answers at all.
 */
export const DELAI_ECRITURE_MS = 10_000;

export const MESSAGE_BASE_MUETTE =
  "La base locale ne répond pas : l'enregistrement n'a pas pu être confirmé. Votre saisie est conservée, réessayez dans un instant.";

/**
 * Runs a store write like `executer`, but gives up waiting after `delaiMs`: the caller gets a named
 * error instead of a promise that never settles, and the database handle is dropped so that the
 * next operation opens a fresh one. Not for bulk work (restore, imports), whose length is normal.
 */
export function executerAvecDelai<T>(operation: () => Promise<T>, delaiMs = DELAI_ECRITURE_MS): Promise<T> {
  return new Promise<T>((resoudre, rejeter) => {
    const minuterie = setTimeout(() => {
      fermerBase();
      rejeter(new ErreurStockage(MESSAGE_BASE_MUETTE));
    }, delaiMs);
    executer(operation).then(
      (valeur) => {
        clearTimeout(minuterie);
        resoudre(valeur);
      },
      (erreur: unknown) => {
        clearTimeout(minuterie);
        rejeter(erreur);
      },
    );
  });
}

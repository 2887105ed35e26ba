import { base } from './base';
import { executer } from './erreurs';
import {
  empreinteEntree,
  HASH_INITIAL,
  horodatageSuivant,
  verifierChaine,
  type ActionJournal,
  type EntreeJournal,
  type ResultatVerification,
} from './journal-chaine';
import { nouvelUuid } from './uuid';

/** Rows shown by the journal screen. */
export const TAILLE_JOURNAL_RECENT = 80;

/**
 * Appends one chained entry. Reading the last entry and adding the new one share one read-write
 * transaction (the caller's, when called from a save), so two appends never chain to the same entry.
 */
export function ajouterJournal(
  utilisateur: string,
  action: ActionJournal,
  cible: string,
  details: string,
): Promise<EntreeJournal> {
  return executer(() => {
    const db = base();
    return db.transaction('rw', db.journal, async () => {
      const dernier = await db.journal.orderBy('horodatage').last();
      const sansEmpreinte = {
        id: nouvelUuid(),
        horodatage: horodatageSuivant(Date.now(), dernier?.horodatage),
        utilisateur,
        action,
        cible,
        details,
        hash_precedent: dernier?.hash_courant ?? HASH_INITIAL,
      };
      const entree: EntreeJournal = { ...sansEmpreinte, hash_courant: empreinteEntree(sansEmpreinte) };
      await db.journal.add(entree);
      return entree;
    });
  });
}

/** Verifies the whole chain in journal order (ascending `horodatage`, then `id`). Never writes. */
export function verifierJournal(): Promise<ResultatVerification> {
  return executer(async () => verifierChaine(await base().journal.orderBy('horodatage').toArray()));
}

/** The most recent entries, newest first. */
export function lireJournalRecent(limite = TAILLE_JOURNAL_RECENT): Promise<EntreeJournal[]> {
  return executer(() => base().journal.orderBy('horodatage').reverse().limit(limite).toArray());
}

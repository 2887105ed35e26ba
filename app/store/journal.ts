import { ecrireAncre, lireAncre } from './ancre-journal';
import { base } from './base';
import { executer } from './erreurs';
import {
  ecartAncre,
  empreinteEntree,
  HASH_INITIAL,
  horodatageSuivant,
  verifierChaineParTranches,
  type ActionJournal,
  type EntreeJournal,
  type ResultatVerification,
} from './journal-chaine';
import { nouvelUuid } from './uuid';
import { apresTransaction } from './validation';

/** Rows shown by the journal screen. */
export const TAILLE_JOURNAL_RECENT = 80;

/**
 * Appends one chained entry. Reading the last entry and adding the new one share one read-write
 * transaction (the caller's, when called from a save), so two appends never chain to the same entry.
 * Once the outermost transaction has committed, the anchor records the new tail.
 */
export function ajouterJournal(
  utilisateur: string,
  action: ActionJournal,
  cible: string,
  details: string,
): Promise<EntreeJournal> {
  return executer(() => {
    const db = base();
    return db.transaction('rw', db.journal, async (tx) => {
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
      const total = await db.journal.count();
      apresTransaction(tx, () => ecrireAncre({ total, hash: entree.hash_courant }));
      return entree;
    });
  });
}

/**
 * Verifies the whole chain in journal order (ascending `horodatage`, then `id`), in slices that keep
 * the page responsive, then holds it against the anchor: an anchored entry that is missing or
 * carries another digest is an anomaly too. Writes only the anchor: rebuilt when missing or
 * unreadable, moved up to the tail when it lagged behind an intact chain.
 */
export function verifierJournal(): Promise<ResultatVerification> {
  return executer(async () => {
    const entrees = await base().journal.orderBy('horodatage').toArray();
    const chaine = await verifierChaineParTranches(entrees);
    const ancre = lireAncre();
    const ecart = ancre ? ecartAncre(entrees, ancre) : undefined;
    if (ecart !== undefined) {
      return { intact: false, total: entrees.length, anomalieIndex: Math.min(ecart, chaine.anomalieIndex ?? ecart) };
    }
    const dernier = entrees.at(-1);
    if (chaine.intact && dernier && (ancre?.total ?? 0) < entrees.length) {
      ecrireAncre({ total: entrees.length, hash: dernier.hash_courant });
    }
    return chaine;
  });
}

/** The most recent entries, newest first. */
export function lireJournalRecent(limite = TAILLE_JOURNAL_RECENT): Promise<EntreeJournal[]> {
  return executer(() => base().journal.orderBy('horodatage').reverse().limit(limite).toArray());
}

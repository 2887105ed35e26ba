import { ecrireAncre, lireAncre } from './ancre-journal';
import { base } from './base';
import { executer } from './erreurs';
import {
  ecartAncre,
  empreinteEntree,
  HASH_INITIAL,
  sequenceSuivante,
  SuiviChaine,
  suivreParTranches,
  type ActionJournal,
  type EntreeJournal,
  type ResultatVerification,
} from './journal-chaine';
import { nouvelUuid } from './uuid';
import { apresTransaction } from './validation';

/** Rows shown by the journal screen. */
export const TAILLE_JOURNAL_RECENT = 80;

/** The journal's last entry, by sequence (inside the caller's transaction when there is one). */
export function dernierJournal(): Promise<EntreeJournal | undefined> {
  return base().journal.orderBy('sequence').last();
}

/** The entry that follows `dernier` (the journal's last entry, none for the first) in the chain. */
export function entreeSuivante(
  dernier: EntreeJournal | undefined,
  utilisateur: string,
  action: ActionJournal,
  cible: string,
  details: string,
): EntreeJournal {
  const sansEmpreinte = {
    id: nouvelUuid(),
    // The clock as it is, even behind the last entry: the sequence keeps the order.
    horodatage: new Date(Date.now()).toISOString(),
    sequence: sequenceSuivante(dernier),
    utilisateur,
    action,
    cible,
    details,
    hash_precedent: dernier?.hash_courant ?? HASH_INITIAL,
  };
  return { ...sansEmpreinte, hash_courant: empreinteEntree(sansEmpreinte) };
}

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
      const entree = entreeSuivante(await dernierJournal(), utilisateur, action, cible, details);
      await db.journal.add(entree);
      const total = await db.journal.count();
      apresTransaction(tx, () => ecrireAncre({ total, hash: entree.hash_courant }));
      return entree;
    });
  });
}

const TAILLE_PAGE = 2000;

/** The journal in order, page by page: each read is one short task whatever the journal's length. */
async function* pagesJournal(): AsyncGenerator<EntreeJournal[]> {
  const journal = base().journal;
  let page = await journal.orderBy('sequence').limit(TAILLE_PAGE).toArray();
  while (page.length > 0) {
    yield page;
    if (page.length < TAILLE_PAGE) return;
    page = await journal.where('sequence').above(page[page.length - 1].sequence).limit(TAILLE_PAGE).toArray();
  }
}

/**
 * Verifies the whole chain in journal order (ascending `sequence`), read page by page
 * and hashed in slices so the page stays responsive, then holds it against the anchor: an anchored
 * entry that is missing or carries another digest is an anomaly too. Writes only the anchor: rebuilt
 * when missing or unreadable, moved up to the tail when it lagged behind an intact chain.
 */
export function verifierJournal(): Promise<ResultatVerification> {
  return executer(async () => {
    // Read first: an append committing meanwhile moves the anchor past what the pages may show.
    const ancre = lireAncre();
    const suivi = new SuiviChaine();
    let total = 0;
    let hashAncre: string | undefined;
    let dernier: EntreeJournal | undefined;
    for await (const page of pagesJournal()) {
      if (ancre && ancre.total > total && ancre.total <= total + page.length) {
        hashAncre = page[ancre.total - 1 - total].hash_courant;
      }
      await suivreParTranches(suivi, page);
      total += page.length;
      dernier = page[page.length - 1];
    }
    // An entry outside the order (no place, or a place taken twice) was not read: the chain lacks it.
    const stockees = await base().journal.count();
    if (stockees !== total) return { intact: false, total: stockees, anomalieIndex: Math.min(total, suivi.rupture ?? total) };
    const chaine = suivi.resultat(total);
    const ecart = ancre ? ecartAncre(total, hashAncre, ancre) : undefined;
    if (ecart !== undefined) {
      return { intact: false, total, anomalieIndex: Math.min(ecart, chaine.anomalieIndex ?? ecart) };
    }
    if (chaine.intact && dernier && (ancre?.total ?? 0) < total) ecrireAncre({ total, hash: dernier.hash_courant });
    return chaine;
  });
}

/** The most recent entries, newest first. */
export function lireJournalRecent(limite = TAILLE_JOURNAL_RECENT): Promise<EntreeJournal[]> {
  return executer(() => base().journal.orderBy('sequence').reverse().limit(limite).toArray());
}

/** Who last created or changed each target ("{table}:{id}"), from the journal; targets never journaled are absent. */
export function auteursCibles(cibles: readonly string[]): Promise<Map<string, string>> {
  return executer(async () => {
    const auteurs = new Map<string, { horodatage: string; utilisateur: string }>();
    if (cibles.length === 0) return new Map();
    const entrees = await base().journal.where('cible').anyOf([...cibles]).toArray();
    for (const e of entrees) {
      if (e.action !== 'CREATION' && e.action !== 'MODIFICATION') continue;
      const connu = auteurs.get(e.cible);
      if (!connu || connu.horodatage < e.horodatage) auteurs.set(e.cible, { horodatage: e.horodatage, utilisateur: e.utilisateur });
    }
    return new Map([...auteurs].map(([c, a]) => [c, a.utilisateur]));
  });
}

import { base } from './base';
import type { EntreeJournal } from './journal-chaine';

/** The whole journal in journal order. */
export function journalComplet(): Promise<EntreeJournal[]> {
  return base().journal.orderBy('sequence').toArray();
}

/** Action and details of every entry, for compact assertions. */
export async function resumeJournal(): Promise<string[]> {
  return (await journalComplet()).map((e) => `${e.action} ${e.cible} ${e.details} ${e.utilisateur}`);
}

import type { AncreJournal } from './journal-chaine';
import { effacerCle, ecrireCle, lireCle, stockageLocal } from '../plateforme/stockage-navigateur';

/**
 * The journal's anchor in this installation's local storage: kept apart from the database, so that
 * removing the journal's last entries (or rewriting the chain from some entry on) is still seen.
 */
export const CLE_ANCRE_JOURNAL = 'zelvar-journal-ancre';

/** The stored anchor; null when missing or unreadable (the verification then rebuilds it). */
export function lireAncre(): AncreJournal | null {
  const texte = lireCle(stockageLocal(), CLE_ANCRE_JOURNAL);
  if (!texte) return null;
  try {
    const { total, hash } = JSON.parse(texte) as Partial<AncreJournal>;
    if (!Number.isSafeInteger(total) || (total as number) < 1) return null;
    if (typeof hash !== 'string' || !/^[0-9a-f]{64}$/.test(hash)) return null;
    return { total: total as number, hash };
  } catch {
    return null;
  }
}

/** A storage that refuses the write (full, disabled) leaves the anchor lagging, which is harmless. */
export function ecrireAncre(ancre: AncreJournal): void {
  // A refused write is ignored: a lagging anchor raises no alarm and the next append writes it again.
  ecrireCle(stockageLocal(), CLE_ANCRE_JOURNAL, JSON.stringify(ancre));
}

/** With the database deleted, its anchor goes too. */
export function effacerAncre(): void {
  effacerCle(stockageLocal(), CLE_ANCRE_JOURNAL);
}

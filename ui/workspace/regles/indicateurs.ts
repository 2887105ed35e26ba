import type { Fiche } from '../types';

/** Indicators are computed on the real records shown, or on the examples when nothing else is shown. */
export function baseIndicateurs(affichees: readonly Fiche[]): Fiche[] {
  const reelles = affichees.filter((f) => f.est_exemple !== true);
  return reelles.length > 0 ? reelles : affichees.slice();
}

/** Whether the indicators leave out examples that are shown beside real records (the cards say so). */
export function exemplesExclus(affichees: readonly Fiche[]): boolean {
  return affichees.some((f) => f.est_exemple === true) && affichees.some((f) => f.est_exemple !== true);
}

/** "3 éléments (exemples) · Lecture seule" */
export function ligneCompte(affichees: readonly Fiche[], peutEcrire: boolean): string {
  const n = affichees.length;
  let ligne = `${n} ${n <= 1 ? 'élément' : 'éléments'}`;
  if (n > 0 && affichees.every((f) => f.est_exemple === true)) ligne += ' (exemples)';
  if (!peutEcrire) ligne += ' · Lecture seule';
  return ligne;
}

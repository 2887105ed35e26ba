import type { NomEcran } from './ecrans';

/** One place the user has been: a screen, and for "module" which module. */
export interface EntreePile {
  ecran: NomEcran;
  moduleId?: string;
}

export const TAILLE_MAX_PILE = 40;

/** A missing module id equals an empty one. */
export function entreesEgales(a: EntreePile, b: EntreePile): boolean {
  return a.ecran === b.ecran && (a.moduleId ?? '') === (b.moduleId ?? '');
}

/** The push rule: nothing when the user asks for where they already are; otherwise remember the current place, keeping only the last 40. */
export function empiler(pile: readonly EntreePile[], courante: EntreePile, cible: EntreePile): EntreePile[] {
  if (entreesEgales(courante, cible)) return [...pile];
  const suite = [...pile, courante];
  return suite.slice(Math.max(0, suite.length - TAILLE_MAX_PILE));
}

/** Where back leads: the last entry of the stack, else home, else nowhere (already at the root). */
export function depiler(
  pile: readonly EntreePile[],
  ecranCourant: NomEcran,
): { pile: EntreePile[]; precedente: EntreePile } | null {
  if (pile.length > 0) return { pile: pile.slice(0, -1), precedente: pile[pile.length - 1] };
  if (ecranCourant !== 'accueil') return { pile: [], precedente: { ecran: 'accueil' } };
  return null;
}

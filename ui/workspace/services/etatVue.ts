import type { SensTri } from '../types';

/** What a module's list looked like when it was left, for the life of the window. */
export interface EtatVueMemorise {
  recherche: string;
  filtreStatut: string;
  triColonne: string | null;
  triSens: SensTri;
  scrollY: number;
}

const etats = new Map<string, EtatVueMemorise>();

export function lireEtatVue(moduleId: string): EtatVueMemorise | undefined {
  return etats.get(moduleId);
}

export function memoriserEtatVue(moduleId: string, etat: EtatVueMemorise): void {
  etats.set(moduleId, { ...etat });
}

// The alignment mode is the user's way of working, not one module's: it outlives the workspace
// that a module change builds anew, for the life of the window.
let alignementActif = false;

export function lireModeAlignement(): boolean {
  return alignementActif;
}

export function memoriserModeAlignement(actif: boolean): void {
  alignementActif = actif;
}

import type { ValeursFormulaire } from '../formulaire/regles';
import { cleBrouillon } from '../formulaire/regles';

/** The draft of a new record; unreadable text or storage counts as no draft. */
export function lireBrouillonFormulaire(moduleId: string, formation: boolean): ValeursFormulaire | null {
  try {
    const texte = localStorage.getItem(cleBrouillon(moduleId, formation));
    if (!texte) return null;
    const valeurs: unknown = JSON.parse(texte);
    return valeurs && typeof valeurs === 'object' && !Array.isArray(valeurs) ? (valeurs as ValeursFormulaire) : null;
  } catch {
    return null;
  }
}

export function ecrireBrouillonFormulaire(moduleId: string, formation: boolean, valeurs: ValeursFormulaire): void {
  try {
    localStorage.setItem(cleBrouillon(moduleId, formation), JSON.stringify(valeurs));
  } catch {
    // A full or blocked storage only loses the draft; the form itself keeps working.
  }
}

export function effacerBrouillonFormulaire(moduleId: string, formation: boolean): void {
  try {
    localStorage.removeItem(cleBrouillon(moduleId, formation));
  } catch {
    // Same as above: the draft is a convenience.
  }
}

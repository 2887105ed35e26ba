import { effacerCle, ecrireCle, lireCle, stockageLocal } from '../../../app/plateforme/stockage-navigateur';
import type { ValeursFormulaire } from '../formulaire/regles';
import { cleBrouillon } from '../formulaire/regles';

function lireObjet(cle: string): Record<string, unknown> | null {
  const texte = lireCle(stockageLocal(), cle);
  if (!texte) return null;
  try {
    const valeurs: unknown = JSON.parse(texte);
    return valeurs && typeof valeurs === 'object' && !Array.isArray(valeurs) ? (valeurs as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

// A full or blocked storage only loses the draft; the form itself keeps working.
function ecrire(cle: string, valeur: unknown): void {
  ecrireCle(stockageLocal(), cle, JSON.stringify(valeur));
}

function effacer(cle: string): void {
  effacerCle(stockageLocal(), cle);
}

/** The draft of a new record; unreadable text or storage counts as no draft. */
export function lireBrouillonFormulaire(moduleId: string, formation: boolean): ValeursFormulaire | null {
  return lireObjet(cleBrouillon(moduleId, formation));
}

export function ecrireBrouillonFormulaire(moduleId: string, formation: boolean, valeurs: ValeursFormulaire): void {
  ecrire(cleBrouillon(moduleId, formation), valeurs);
}

export function effacerBrouillonFormulaire(moduleId: string, formation: boolean): void {
  effacer(cleBrouillon(moduleId, formation));
}

/**
 * Unsaved changes to an existing record, kept when the form goes away without being left (the
 * session locks, the window closes) and offered again when the same record is opened. They hold
 * only for the version they were made on: a record saved meanwhile drops them, since saving
 * them would overwrite that save.
 */
export function lireBrouillonEdition(moduleId: string, formation: boolean, id: string, version: number): ValeursFormulaire | null {
  const cle = cleBrouillon(moduleId, formation, id);
  const lu = lireObjet(cle);
  if (!lu) return null;
  const valeurs = lu.valeurs;
  if (lu.version !== version || !valeurs || typeof valeurs !== 'object' || Array.isArray(valeurs)) {
    effacer(cle);
    return null;
  }
  return valeurs as ValeursFormulaire;
}

export function ecrireBrouillonEdition(moduleId: string, formation: boolean, id: string, version: number, valeurs: ValeursFormulaire): void {
  ecrire(cleBrouillon(moduleId, formation, id), { version, valeurs });
}

export function effacerBrouillonEdition(moduleId: string, formation: boolean, id: string): void {
  effacer(cleBrouillon(moduleId, formation, id));
}

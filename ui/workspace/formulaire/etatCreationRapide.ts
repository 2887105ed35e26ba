import type { ModuleEspace } from '../types';
import type { ValeursFormulaire } from './regles';

/** "Création rapide": a record of a referenced table, created from a reference field of the form. */
export interface CreationRapide {
  /** The reference field that asked for it, which gets the new record. */
  cle: string;
  module: ModuleEspace;
  valeurs: ValeursFormulaire;
  erreur: string;
}

export type ActionCreationRapide =
  | { type: 'ouvrir'; cle: string; module: ModuleEspace; valeurs: ValeursFormulaire }
  | { type: 'changer'; cle: string; valeur: unknown }
  | { type: 'erreur'; erreur: string }
  | { type: 'fermer' };

export function transitionCreationRapide(etat: CreationRapide | null, action: ActionCreationRapide): CreationRapide | null {
  switch (action.type) {
    case 'ouvrir':
      return { cle: action.cle, module: action.module, valeurs: action.valeurs, erreur: '' };
    case 'changer':
      return etat && { ...etat, valeurs: { ...etat.valeurs, [action.cle]: action.valeur } };
    case 'erreur':
      return etat && { ...etat, erreur: action.erreur };
    case 'fermer':
      return null;
  }
}

import type { Fiche, ModuleEspace } from '../types';
import { appliquerChangement, type ValeursFormulaire } from './regles';

/** One record form: its values, what it edits, its unsaved input and its last save attempt. */
export interface EtatFormulaire {
  valeurs: ValeursFormulaire;
  /** The record edited, and the version it was read at; none for a new record. */
  idEdition: string | null;
  versionBase: number | undefined;
  /** Input not saved yet. */
  sale: boolean;
  erreurs: Record<string, string>;
  /** "Modifications non enregistrées" asks before the form is left. */
  dialogueNonEnregistre: boolean;
  enCours: boolean;
}

export type ActionFormulaire =
  | { type: 'reinitialiser' }
  | { type: 'nouveau'; valeurs: ValeursFormulaire }
  /** `repris`: the values come from an edit draft, so they are unsaved input again. */
  | { type: 'edition'; valeurs: ValeursFormulaire; id: string; version: number; repris: boolean }
  | { type: 'changer'; module: Pick<ModuleEspace, 'champs'>; cle: string; valeur: unknown; references: Readonly<Record<string, readonly Fiche[]>> }
  /** Leaving: with unsaved input and not forced, the question opens instead. */
  | { type: 'quitter'; force: boolean }
  | { type: 'continuer' }
  | { type: 'invalide'; erreurs: Record<string, string> }
  | { type: 'envoi' }
  /** Refused by the save path; a version conflict leaves the form without its input. */
  | { type: 'refuse'; conflit: boolean }
  | { type: 'enregistre' }
  | { type: 'echec' };

export const FORMULAIRE_VIDE: EtatFormulaire = {
  valeurs: {},
  idEdition: null,
  versionBase: undefined,
  sale: false,
  erreurs: {},
  dialogueNonEnregistre: false,
  enCours: false,
};

const ferme = (etat: EtatFormulaire): EtatFormulaire => ({
  ...etat,
  idEdition: null,
  versionBase: undefined,
  sale: false,
  dialogueNonEnregistre: false,
});

export function transitionFormulaire(etat: EtatFormulaire, action: ActionFormulaire): EtatFormulaire {
  switch (action.type) {
    case 'reinitialiser':
      return { ...ferme(etat), enCours: false };
    case 'nouveau':
      return { ...FORMULAIRE_VIDE, valeurs: action.valeurs };
    case 'edition':
      return { ...FORMULAIRE_VIDE, valeurs: action.valeurs, idEdition: action.id, versionBase: action.version, sale: action.repris };
    case 'changer':
      return { ...etat, valeurs: appliquerChangement(action.module, etat.valeurs, action.cle, action.valeur, action.references), sale: true };
    case 'quitter':
      return etat.sale && !action.force ? { ...etat, dialogueNonEnregistre: true } : ferme(etat);
    case 'continuer':
      return { ...etat, dialogueNonEnregistre: false };
    case 'invalide':
      return { ...etat, erreurs: action.erreurs, dialogueNonEnregistre: false };
    case 'envoi':
      return { ...etat, enCours: true };
    case 'refuse':
      return action.conflit ? { ...ferme(etat), enCours: false } : { ...etat, dialogueNonEnregistre: false, enCours: false };
    case 'enregistre':
      return { ...ferme(etat), enCours: false };
    case 'echec':
      return { ...etat, dialogueNonEnregistre: false, enCours: false };
  }
}

/** The leave asked for happened (rather than the question opening). */
export const formulaireQuitte = (apres: EtatFormulaire): boolean => !apres.dialogueNonEnregistre;

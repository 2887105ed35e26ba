import type { Fiche, Vue } from './types';

/** The frame of the workspace around its three views: which one shows, over what, and its message line. */
export interface EtatEspace {
  vue: Vue;
  /** The record of the sheet view. */
  ficheOuverte: Fiche | null;
  message: string;
  /** The tools drawer of the narrow layout. */
  outilsOuverts: boolean;
  /** The record whose row action sheet is open (compact table). */
  cibleActions: Fiche | null;
}

export type ActionEspace =
  | { type: 'ouvrirModule' }
  | { type: 'liste' }
  | { type: 'formulaire' }
  | { type: 'fiche'; fiche: Fiche }
  /** The records were read again: an open sheet shows its record's new version. */
  | { type: 'relues'; fiches: readonly Fiche[] }
  | { type: 'message'; message: string }
  | { type: 'outils'; ouverts: boolean }
  | { type: 'actions'; fiche: Fiche | null };

export const ESPACE_OUVERT: EtatEspace = { vue: 'liste', ficheOuverte: null, message: '', outilsOuverts: false, cibleActions: null };

export function transitionEspace(etat: EtatEspace, action: ActionEspace): EtatEspace {
  switch (action.type) {
    case 'ouvrirModule':
      return ESPACE_OUVERT;
    case 'liste':
      return { ...etat, vue: 'liste', ficheOuverte: null };
    case 'formulaire':
      return { ...etat, vue: 'formulaire', cibleActions: null };
    case 'fiche':
      return { ...etat, vue: 'fiche', ficheOuverte: action.fiche, cibleActions: null };
    case 'relues': {
      const ouverte = etat.ficheOuverte;
      if (!ouverte) return etat;
      return { ...etat, ficheOuverte: action.fiches.find((f) => f.id === ouverte.id) ?? ouverte };
    }
    case 'message':
      return { ...etat, message: action.message };
    case 'outils':
      return { ...etat, outilsOuverts: action.ouverts };
    case 'actions':
      return { ...etat, cibleActions: action.fiche };
  }
}

/** The title the shell shows for a view. */
export function titreVue(vue: Vue, edition: boolean, module: { nom: string; objetCentral: string }): string {
  if (vue === 'formulaire') return `${edition ? 'Modifier' : 'Nouveau'} — ${module.objetCentral}`;
  if (vue === 'fiche') return `Fiche — ${module.objetCentral}`;
  return module.nom;
}

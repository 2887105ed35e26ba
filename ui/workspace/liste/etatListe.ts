import { FILTRE_TOUS } from '../regles/recherche';
import { basculerTri } from '../regles/tri';
import type { EtatVueMemorise } from '../services/etatVue';
import type { ModuleEspace, SensTri } from '../types';

export interface TriListe {
  colonne: string | null;
  sens: SensTri;
}

/** What the user chose in a module's list: search, status filter, sort and selected records. */
export interface EtatListe {
  recherche: string;
  filtreStatut: string;
  tri: TriListe;
  selection: string[];
}

export type ActionListe =
  | { type: 'ouvrir'; etat: EtatListe }
  | { type: 'rechercher'; texte: string }
  | { type: 'filtrer'; filtre: string }
  | { type: 'trier'; cle: string }
  | { type: 'effacerFiltres' }
  /** "Tout sélectionner" over the shown records' identifiers. */
  | { type: 'basculerTout'; affichees: string[] }
  | { type: 'basculer'; id: string }
  /** Deleted records leave the selection. */
  | { type: 'retirer'; ids: readonly string[] };

/** A module opens with the list it was left with, else with its default sort and nothing chosen. */
export function listeOuverte(config: Pick<ModuleEspace, 'triDefaut'>, memo: EtatVueMemorise | undefined): EtatListe {
  const tri: TriListe = memo
    ? { colonne: memo.triColonne, sens: memo.triSens }
    : config.triDefaut
      ? { colonne: config.triDefaut.colonne, sens: config.triDefaut.sens }
      : { colonne: null, sens: 'desc' };
  return { recherche: memo?.recherche ?? '', filtreStatut: memo?.filtreStatut ?? FILTRE_TOUS, tri, selection: [] };
}

export function transitionListe(etat: EtatListe, action: ActionListe): EtatListe {
  switch (action.type) {
    case 'ouvrir':
      return action.etat;
    case 'rechercher':
      return { ...etat, recherche: action.texte };
    case 'filtrer':
      return { ...etat, filtreStatut: action.filtre };
    case 'trier':
      return { ...etat, tri: basculerTri(etat.tri, action.cle) };
    case 'effacerFiltres':
      return { ...etat, recherche: '', filtreStatut: FILTRE_TOUS };
    case 'basculerTout':
      // Counts, not sets: a selection of as many records as are shown counts as all of them.
      return { ...etat, selection: etat.selection.length === action.affichees.length ? [] : [...action.affichees] };
    case 'basculer':
      return {
        ...etat,
        selection: etat.selection.includes(action.id) ? etat.selection.filter((x) => x !== action.id) : [...etat.selection, action.id],
      };
    case 'retirer':
      return { ...etat, selection: etat.selection.filter((id) => !action.ids.includes(id)) };
  }
}

/** The remembered view state of a list, with the last known scroll position. */
export function etatVueDe(etat: EtatListe, scrollY: number): EtatVueMemorise {
  return { recherche: etat.recherche, filtreStatut: etat.filtreStatut, triColonne: etat.tri.colonne, triSens: etat.tri.sens, scrollY };
}

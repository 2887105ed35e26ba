import { useEffect, useLayoutEffect, useMemo, useRef } from 'react';
import { baseIndicateurs } from '../regles/indicateurs';
import { filtrerFiches, preparerRecherche } from '../regles/recherche';
import { trierFiches } from '../regles/tri';
import { lireEtatVue, memoriserEtatVue } from '../services/etatVue';
import { champStatut, type Fiche, type ModuleEspace, type Vue } from '../types';
import { useEtatReduit } from '../useEtatReduit';
import { etatVueDe, listeOuverte, transitionListe, type ActionListe } from './etatListe';

function scrollPage(): number {
  return typeof window === 'undefined' ? 0 : window.scrollY;
}

/**
 * The list concern of the workspace: search, status filter, sort and selection over the loaded
 * records, what they show (records, indicators), the view state remembered for the module, and
 * the page's scroll position kept while a form or a sheet is open.
 */
export function useListeEspace({ config, fiches, vue, chargement }: { config: ModuleEspace; fiches: Fiche[]; vue: Vue; chargement: boolean }) {
  const statut = champStatut(config);
  const [etat, envoyer, lire] = useEtatReduit(transitionListe, () => listeOuverte(config, lireEtatVue(config.id)));
  const scrollY = useRef(lireEtatVue(config.id)?.scrollY ?? 0);
  const scrollARestaurer = useRef<number | null>(null);

  const memoriser = () => memoriserEtatVue(config.id, etatVueDe(lire(), scrollY.current));
  // Every change of search, filter or sort is remembered at once, with where the page is.
  const changer = (action: ActionListe) => {
    scrollY.current = scrollPage();
    envoyer(action);
    memoriser();
  };

  useEffect(() => preparerRecherche(fiches), [fiches]);

  // Sorting the whole list, then filtering it, gives the same order as filtering then sorting
  // (the filter keeps order, ties keep load order) and spares a sort at every keystroke.
  const triees = useMemo(() => trierFiches(fiches, config, etat.tri.colonne, etat.tri.sens), [fiches, config, etat.tri]);
  const affichees = useMemo(
    () => filtrerFiches(triees, etat.recherche, etat.filtreStatut, statut?.cle),
    [triees, etat.recherche, etat.filtreStatut, statut?.cle],
  );
  const indicateurs = useMemo(() => {
    const base = baseIndicateurs(affichees);
    return config.indicateurs.map((i) => ({ libelle: i.libelle, valeur: i.formule(base), estMontant: i.estMontant }));
  }, [affichees, config.indicateurs]);
  const idsSelection = useMemo(() => new Set(etat.selection), [etat.selection]);

  // Coming back to the list puts the page where it was, once the list is drawn again.
  useLayoutEffect(() => {
    if (vue !== 'liste' || chargement || scrollARestaurer.current === null) return;
    const y = scrollARestaurer.current;
    scrollARestaurer.current = null;
    window.scrollTo({ top: y, behavior: 'instant' as ScrollBehavior });
  }, [vue, chargement, affichees]);

  return {
    ...etat,
    statut,
    affichees,
    indicateurs,
    idsSelection,
    toutCoche: affichees.length > 0 && etat.selection.length === affichees.length,
    /** Opening the module (again): its remembered list, or its defaults; the page starts at the top. */
    ouvrir: () => {
      const memo = lireEtatVue(config.id);
      scrollY.current = memo?.scrollY ?? 0;
      envoyer({ type: 'ouvrir', etat: listeOuverte(config, memo) });
    },
    changerRecherche: (texte: string) => changer({ type: 'rechercher', texte }),
    changerFiltre: (filtre: string) => changer({ type: 'filtrer', filtre }),
    trierPar: (cle: string) => changer({ type: 'trier', cle }),
    effacerFiltres: () => changer({ type: 'effacerFiltres' }),
    basculerTout: () => envoyer({ type: 'basculerTout', affichees: affichees.map((f) => String(f.id)) }),
    basculerSelection: (id: string) => envoyer({ type: 'basculer', id }),
    retirerSelection: (ids: readonly string[]) => envoyer({ type: 'retirer', ids }),
    /** A form or a sheet opens over the list: where the page was is remembered. */
    quitter: () => {
      scrollY.current = scrollPage();
      memoriser();
    },
    /** The list shows again: the page goes back where it was once it is drawn. */
    revenir: () => {
      scrollARestaurer.current = scrollY.current;
    },
  };
}

export type ListeEspace = ReturnType<typeof useListeEspace>;

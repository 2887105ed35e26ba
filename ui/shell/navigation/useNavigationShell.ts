import { useCallback, useMemo, useRef, useState } from 'react';
import { demanderFermetureCalendrier } from '../../input/fermetureCalendrier';
import { creerPileRetour, type PileRetour } from '../../widgets/pileRetour';
import type { NomEcran } from './ecrans';
import {
  basculerTiroirModules,
  basculerTiroirPlus,
  continuerSaisie,
  demanderNavigation,
  depilerRetour,
  etatInitial,
  quitterSansEnregistrer,
  type DemandeNavigation,
  type DroitsNavigation,
  type EtatNavigation,
  type VueModule,
} from './etatNavigation';

export interface OptionsNavigation {
  premierModuleId: string;
  droits: DroitsNavigation;
  estCollaborateur: boolean;
  /** Runs after a screen became current (home recount, settings re-read, team accounts, journal page). */
  surEntree?: (ecran: NomEcran) => void;
}

export interface NavigationShell {
  etat: EtatNavigation;
  /** What is open over the screen, closed by back before it navigates; the shell provides it to the screens. */
  pileRetour: PileRetour;
  allerA(ecran: NomEcran, reinitialiser?: boolean): void;
  ouvrirModule(moduleId: string): void;
  retour(): void;
  continuerSaisie(): void;
  quitterSansEnregistrer(): void;
  definirSale(sale: boolean): void;
  definirVueModule(vue: VueModule): void;
  definirModeFormation(actif: boolean): void;
  /** "S'entraîner sur ce formulaire": selects the module and turns training mode on. */
  entrainerSurModule(moduleId: string): void;
  basculerTiroirModules(): void;
  basculerTiroirPlus(): void;
  fermerTiroirs(): void;
  basculerBarreLaterale(): void;
  /** After sign-in or owner creation: home, empty stack, nothing pending. */
  afficherAccueil(): void;
}

function remonterEnHaut(): void {
  if (typeof window !== 'undefined' && typeof window.scrollTo === 'function') {
    try {
      window.scrollTo({ top: 0 });
    } catch {
      // jsdom and some embedded views lack smooth scrolling options
    }
  }
}

/** The shell's screen model: current screen, back stack, drawers, protection dialog and training mode. */
export function useNavigationShell(options: OptionsNavigation): NavigationShell {
  const [etat, definirEtat] = useState<EtatNavigation>(() => etatInitial(options.premierModuleId));
  const courant = useRef(etat);
  const opts = useRef(options);
  opts.current = options;

  const poser = useCallback((suivant: EtatNavigation) => {
    courant.current = suivant;
    definirEtat(suivant);
  }, []);

  const apresMouvement = useCallback((ecran: NomEcran) => {
    remonterEnHaut();
    opts.current.surEntree?.(ecran);
  }, []);

  const demander = useCallback(
    (demande: DemandeNavigation) => {
      const { droits, estCollaborateur } = opts.current;
      const { etat: suivant, issue } = demanderNavigation(courant.current, demande, droits, estCollaborateur);
      if (issue === 'refusee') return;
      poser(suivant);
      if (issue === 'executee') apresMouvement(suivant.ecran);
    },
    [poser, apresMouvement],
  );

  // Back closes what is open first: a calendar, then the dialog, sheet, drawer or sub-view on top
  // of the back stack; with nothing open it shows the previous entry of the screen history.
  const [pileRetour] = useState(creerPileRetour);
  const retour = useCallback(() => {
    if (demanderFermetureCalendrier()) return;
    if (pileRetour.fermerSommet()) return;
    const resultat = depilerRetour(courant.current);
    if (!resultat) return;
    poser(resultat.etat);
    if (resultat.precedente.ecran === 'accueil') opts.current.surEntree?.('accueil');
  }, [poser, pileRetour]);

  const modifier = useCallback(
    (changement: (e: EtatNavigation) => EtatNavigation) => poser(changement(courant.current)),
    [poser],
  );

  return useMemo<NavigationShell>(
    () => ({
      etat,
      pileRetour,
      allerA: (ecran, reinitialiser = false) => demander({ type: 'ecran', ecran, reinitialiser }),
      ouvrirModule: (moduleId) => demander({ type: 'module', moduleId }),
      retour,
      continuerSaisie: () => modifier(continuerSaisie),
      quitterSansEnregistrer: () => {
        const attente = courant.current.navigationEnAttente;
        pileRetour.abandonnerSaisies();
        modifier(quitterSansEnregistrer);
        if (attente) apresMouvement(courant.current.ecran);
      },
      definirSale: (sale) => {
        if (courant.current.sale !== sale) modifier((e) => ({ ...e, sale }));
      },
      definirVueModule: (vueModule) => {
        if (courant.current.vueModule !== vueModule) modifier((e) => ({ ...e, vueModule }));
      },
      definirModeFormation: (modeFormation) => modifier((e) => ({ ...e, modeFormation })),
      entrainerSurModule: (moduleId) => modifier((e) => ({ ...e, moduleId, modeFormation: true })),
      basculerTiroirModules: () => modifier(basculerTiroirModules),
      basculerTiroirPlus: () => modifier(basculerTiroirPlus),
      fermerTiroirs: () => {
        const { tiroirModulesOuvert, tiroirPlusOuvert } = courant.current;
        if (tiroirModulesOuvert || tiroirPlusOuvert) modifier((e) => ({ ...e, tiroirModulesOuvert: false, tiroirPlusOuvert: false }));
      },
      basculerBarreLaterale: () => modifier((e) => ({ ...e, barreLateraleReduite: !e.barreLateraleReduite })),
      afficherAccueil: () => {
        modifier((e) => ({ ...etatInitial(e.moduleId), barreLateraleReduite: e.barreLateraleReduite, modeFormation: e.modeFormation }));
        apresMouvement('accueil');
      },
    }),
    [etat, pileRetour, demander, retour, modifier, apresMouvement],
  );
}

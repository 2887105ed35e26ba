import type { NomEcran } from './ecrans';
import { depiler, empiler, type EntreePile } from './pile';

export type VueModule = 'liste' | 'formulaire' | 'fiche';

/** A navigation the user asked for; kept aside while the protection dialog asks about unsaved input. */
export type DemandeNavigation =
  | { type: 'ecran'; ecran: NomEcran; reinitialiser: boolean }
  | { type: 'module'; moduleId: string };

/** The permission flags the shell's refusals look at. */
export interface DroitsNavigation {
  peutGererEquipe: boolean;
  peutVoirAudit: boolean;
  peutGererParametres: boolean;
}

export interface EtatNavigation {
  ecran: NomEcran;
  moduleId: string;
  pile: EntreePile[];
  /** A module form holds unsaved changes. */
  sale: boolean;
  vueModule: VueModule;
  /**
   * Counts the module openings: opening a module, even the one shown, starts its workspace afresh
   * (list shown, form closed), so the workspace is keyed on it.
   */
  ouvertureModule: number;
  navigationEnAttente: DemandeNavigation | null;
  tiroirModulesOuvert: boolean;
  tiroirPlusOuvert: boolean;
  barreLateraleReduite: boolean;
  modeFormation: boolean;
}

export function etatInitial(premierModuleId: string): EtatNavigation {
  return {
    ecran: 'accueil',
    moduleId: premierModuleId,
    pile: [],
    sale: false,
    vueModule: 'liste',
    ouvertureModule: 0,
    navigationEnAttente: null,
    tiroirModulesOuvert: false,
    tiroirPlusOuvert: false,
    barreLateraleReduite: false,
    modeFormation: false,
  };
}

export function entreeCourante(etat: EtatNavigation): EntreePile {
  return etat.ecran === 'module' ? { ecran: 'module', moduleId: etat.moduleId } : { ecran: etat.ecran };
}

/** Screens a role may not enter (and that never exist on a collaborator's page): asking for them does nothing. */
export function ecranRefuse(ecran: NomEcran, droits: DroitsNavigation, estCollaborateur: boolean): boolean {
  const garde: Partial<Record<NomEcran, boolean>> = {
    equipe: droits.peutGererEquipe,
    journal: droits.peutVoirAudit,
    parametres: droits.peutGererParametres,
    // Open to every role of the owner's computer, never on a collaborator's page.
    credits: true,
    dettes: true,
  };
  const droit = garde[ecran];
  if (droit === undefined) return false;
  return estCollaborateur || !droit;
}

function fermerTiroirs(etat: EtatNavigation): EtatNavigation {
  return { ...etat, tiroirModulesOuvert: false, tiroirPlusOuvert: false };
}

/** Runs a navigation without any check: the push rule, then the target becomes current. */
export function executerNavigation(etat: EtatNavigation, demande: DemandeNavigation): EtatNavigation {
  const base = { ...fermerTiroirs(etat), sale: false, vueModule: 'liste' as VueModule, navigationEnAttente: null };
  if (demande.type === 'module') {
    const cible: EntreePile = { ecran: 'module', moduleId: demande.moduleId };
    const pile = empiler(etat.pile, entreeCourante(etat), cible);
    return { ...base, pile, ecran: 'module', moduleId: demande.moduleId, ouvertureModule: etat.ouvertureModule + 1 };
  }
  const vider = demande.reinitialiser || demande.ecran === 'accueil';
  const pile = vider ? [] : empiler(etat.pile, entreeCourante(etat), { ecran: demande.ecran });
  return { ...base, pile, ecran: demande.ecran };
}

export type IssueDemande = 'refusee' | 'protegee' | 'executee';

/** Go-to-screen and open-module: refusals first, then the protection of unsaved input, then the move. */
export function demanderNavigation(
  etat: EtatNavigation,
  demande: DemandeNavigation,
  droits: DroitsNavigation,
  estCollaborateur: boolean,
): { etat: EtatNavigation; issue: IssueDemande } {
  if (demande.type === 'ecran' && ecranRefuse(demande.ecran, droits, estCollaborateur)) {
    return { etat, issue: 'refusee' };
  }
  if (etat.ecran === 'module' && etat.sale) {
    return { etat: { ...fermerTiroirs(etat), navigationEnAttente: demande }, issue: 'protegee' };
  }
  return { etat: executerNavigation(etat, demande), issue: 'executee' };
}

/** "Continuer la saisie": the dialog closes, the form and its entries stay. */
export function continuerSaisie(etat: EtatNavigation): EtatNavigation {
  return { ...etat, navigationEnAttente: null };
}

/** "Quitter sans enregistrer": the unsaved input is dropped and the pending navigation runs. */
export function quitterSansEnregistrer(etat: EtatNavigation): EtatNavigation {
  const demande = etat.navigationEnAttente;
  const propre = { ...etat, sale: false, navigationEnAttente: null };
  return demande ? executerNavigation(propre, demande) : propre;
}

/** The last step of back: show the previous entry without pushing and without the protection check. */
export function depilerRetour(etat: EtatNavigation): { etat: EtatNavigation; precedente: EntreePile } | null {
  const resultat = depiler(etat.pile, etat.ecran);
  if (!resultat) return null;
  const { pile, precedente } = resultat;
  const suite: EtatNavigation = { ...etat, pile, ecran: precedente.ecran, sale: false, vueModule: 'liste' };
  if (precedente.ecran === 'module' && precedente.moduleId) suite.moduleId = precedente.moduleId;
  return { etat: suite, precedente };
}

export function basculerTiroirModules(etat: EtatNavigation): EtatNavigation {
  return { ...etat, tiroirModulesOuvert: !etat.tiroirModulesOuvert, tiroirPlusOuvert: false };
}

export function basculerTiroirPlus(etat: EtatNavigation): EtatNavigation {
  return { ...etat, tiroirPlusOuvert: !etat.tiroirPlusOuvert, tiroirModulesOuvert: false };
}

/** The bottom bar shows on screens that ask for it, not over a module form or sheet, not while typing on a phone. */
export function barreInferieureVisible(etat: EtatNavigation, afficherBarreInferieure: boolean, clavierOuvert: boolean): boolean {
  if (!afficherBarreInferieure || clavierOuvert) return false;
  return !(etat.ecran === 'module' && etat.vueModule !== 'liste');
}

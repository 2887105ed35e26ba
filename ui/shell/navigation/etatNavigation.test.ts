import { describe, expect, it } from 'vitest';
import {
  demanderNavigation,
  depilerRetour,
  etatInitial,
  quitterSansEnregistrer,
  continuerSaisie,
  barreInferieureVisible,
  ecranRefuse,
  type DemandeNavigation,
  type DroitsNavigation,
  type EtatNavigation,
} from './etatNavigation';
import { TAILLE_MAX_PILE } from './pile';

const PROPRIETAIRE: DroitsNavigation = { peutGererEquipe: true, peutVoirAudit: true, peutGererParametres: true };
const GESTIONNAIRE: DroitsNavigation = { peutGererEquipe: false, peutVoirAudit: true, peutGererParametres: false };
const OPERATEUR: DroitsNavigation = { peutGererEquipe: false, peutVoirAudit: false, peutGererParametres: false };

const ecran = (nom: EtatNavigation['ecran'], reinitialiser = false): DemandeNavigation => ({ type: 'ecran', ecran: nom, reinitialiser });
const module = (moduleId: string): DemandeNavigation => ({ type: 'module', moduleId });

function suite(demandes: DemandeNavigation[], droits = PROPRIETAIRE, depart = etatInitial('module1')): EtatNavigation {
  return demandes.reduce((etat, d) => demanderNavigation(etat, d, droits, false).etat, depart);
}

function retour(etat: EtatNavigation): EtatNavigation {
  return depilerRetour(etat)?.etat ?? etat;
}

describe('back stack', () => {
  it('home → module 2 → settings → back → module 2 → back → home → back does nothing', () => {
    let etat = suite([module('module2'), ecran('parametres')]);
    expect(etat.pile).toEqual([{ ecran: 'accueil' }, { ecran: 'module', moduleId: 'module2' }]);
    etat = retour(etat);
    expect([etat.ecran, etat.moduleId]).toEqual(['module', 'module2']);
    etat = retour(etat);
    expect(etat.ecran).toBe('accueil');
    expect(depilerRetour(etat)).toBeNull();
  });

  it.each([
    ['from a menu', ecran('accueil')],
    ['with reset', ecran('aide', true)],
  ])('going home or resetting empties the stack (%s)', (_cas, demande) => {
    const etat = suite([module('module1'), ecran('aide'), module('module3'), demande]);
    expect(etat.pile).toEqual([]);
  });

  it('opening the module already shown pushes nothing', () => {
    const une = suite([module('module2')]);
    const deux = suite([module('module2')], PROPRIETAIRE, une);
    expect(deux.pile).toEqual(une.pile);
  });

  it('opening the module shown starts its workspace afresh, behind the dialog when input is unsaved', () => {
    const une = suite([module('module2')]);
    expect(suite([module('module2')], PROPRIETAIRE, une).ouvertureModule).toBe(une.ouvertureModule + 1);
    const modifie = { ...une, sale: true, vueModule: 'formulaire' as const };
    const { etat, issue } = demanderNavigation(modifie, module('module2'), PROPRIETAIRE, false);
    expect([issue, etat.ouvertureModule]).toEqual(['protegee', une.ouvertureModule]);
    const quitte = quitterSansEnregistrer(etat);
    expect([quitte.ouvertureModule, quitte.sale, quitte.vueModule]).toEqual([une.ouvertureModule + 1, false, 'liste']);
  });

  it('keeps only the last 40 entries after 41 navigations', () => {
    const cibles = Array.from({ length: 41 }, (_, i) => (i % 2 === 0 ? module(`module${(i % 5) + 1}`) : ecran('aide')));
    const etat = suite(cibles);
    expect(etat.pile).toHaveLength(TAILLE_MAX_PILE);
    expect(etat.pile[0]).toEqual({ ecran: 'module', moduleId: 'module1' });
    // Home, the oldest entry, fell off; the newest is the screen before the current one.
    expect(etat.pile.at(-1)).toEqual({ ecran: 'aide' });
    expect(etat.pile.some((e) => e.ecran === 'accueil')).toBe(false);
  });

  it('back from a secondary screen with an empty stack leads home', () => {
    const etat = suite([ecran('apropos', true)]);
    expect(etat.pile).toEqual([]);
    expect(retour(etat).ecran).toBe('accueil');
  });
});

describe('refusals', () => {
  it.each([
    ['equipe', OPERATEUR, false, true],
    ['journal', OPERATEUR, false, true],
    ['parametres', OPERATEUR, false, true],
    ['journal', GESTIONNAIRE, false, false],
    ['parametres', GESTIONNAIRE, false, true],
    ['equipe', PROPRIETAIRE, true, true],
    ['journal', PROPRIETAIRE, true, true],
    ['parametres', PROPRIETAIRE, true, true],
    ['aide', OPERATEUR, true, false],
    ['parametres', PROPRIETAIRE, false, false],
    ['credits', OPERATEUR, false, false],
    ['dettes', OPERATEUR, false, false],
    ['credits', PROPRIETAIRE, true, true],
    ['dettes', PROPRIETAIRE, true, true],
  ] as const)('%s for %o on a collaborator page=%s refused=%s', (nom, droits, collaborateur, refuse) => {
    expect(ecranRefuse(nom, droits, collaborateur)).toBe(refuse);
  });

  it('a refused screen leaves the state exactly as it was', () => {
    const avant = suite([module('module3')], OPERATEUR);
    const { etat, issue } = demanderNavigation(avant, ecran('journal'), OPERATEUR, false);
    expect(issue).toBe('refusee');
    expect(etat).toBe(avant);
  });
});

describe('protection of unsaved input', () => {
  const sale = (): EtatNavigation => ({ ...suite([module('module1')]), sale: true, vueModule: 'formulaire', tiroirModulesOuvert: true });

  it('keeps the navigation pending and closes the drawers', () => {
    const { etat, issue } = demanderNavigation(sale(), module('module2'), PROPRIETAIRE, false);
    expect(issue).toBe('protegee');
    expect(etat.ecran).toBe('module');
    expect(etat.moduleId).toBe('module1');
    expect(etat.tiroirModulesOuvert).toBe(false);
    expect(etat.navigationEnAttente).toEqual(module('module2'));
  });

  it('"Continuer la saisie" keeps the form; "Quitter sans enregistrer" runs the pending move', () => {
    const attente = demanderNavigation(sale(), module('module2'), PROPRIETAIRE, false).etat;
    const reste = continuerSaisie(attente);
    expect([reste.moduleId, reste.sale, reste.vueModule, reste.navigationEnAttente]).toEqual(['module1', true, 'formulaire', null]);
    const quitte = quitterSansEnregistrer(attente);
    expect([quitte.moduleId, quitte.sale, quitte.vueModule]).toEqual(['module2', false, 'liste']);
    expect(quitte.pile.at(-1)).toEqual({ ecran: 'module', moduleId: 'module1' });
  });

  it('a refused screen is refused before the dialog opens', () => {
    const { issue } = demanderNavigation(sale(), ecran('equipe'), OPERATEUR, false);
    expect(issue).toBe('refusee');
  });
});

describe('bottom bar', () => {
  it.each([
    ['home', 'accueil', 'liste', true, false, true],
    ['module list', 'module', 'liste', true, false, true],
    ['module form', 'module', 'formulaire', true, false, false],
    ['module sheet', 'module', 'fiche', true, false, false],
    ['settings', 'parametres', 'liste', false, false, false],
    ['keyboard open', 'accueil', 'liste', true, true, false],
  ] as const)('%s', (_cas, nom, vue, demande, clavier, visible) => {
    const etat = { ...etatInitial('module1'), ecran: nom, vueModule: vue } as EtatNavigation;
    expect(barreInferieureVisible(etat, demande, clavier)).toBe(visible);
  });
});

import { describe, expect, it } from 'vitest';
import { entreesBarreLaterale, sectionsTiroirModules, sectionsTiroirPlus, type ContexteMenus } from './entreesMenus';
import type { NomEcran } from '../navigation/ecrans';

const MODULES = [1, 2, 3, 4, 5].map((n) => ({ id: `module${n}`, nom: `Module ${n} complet`, nomCourt: `M${n}`, icone: 'document' }));
const TOUS: NomEcran[] = ['accueil', 'module', 'parametres', 'equipe', 'journal', 'formation', 'aide', 'apropos'];
const droits = (equipe: boolean, audit: boolean, parametres: boolean) => ({ peutGererEquipe: equipe, peutVoirAudit: audit, peutGererParametres: parametres });

function ctx(partiel: Partial<ContexteMenus> = {}): ContexteMenus {
  return { etat: { ecran: 'accueil', moduleId: 'module1' }, droits: droits(true, true, true), estCollaborateur: false, modules: MODULES, disponibles: new Set(TOUS), ...partiel };
}
const cles = (sections: { entrees: { cle: string }[] }[]) => sections.flatMap((s) => s.entrees.map((e) => e.cle));

describe('menus by role', () => {
  it.each([
    ['owner', ctx(), ['parametres', 'equipe', 'journal']],
    ['manager', ctx({ droits: droits(false, true, false) }), ['journal']],
    ['operator', ctx({ droits: droits(false, false, false) }), []],
    ['owner on a collaborator page', ctx({ estCollaborateur: true }), []],
  ])('%s sees exactly the guarded entries it may use', (_cas, contexte, gardees) => {
    const guardees = ['parametres', 'equipe', 'journal'];
    expect(cles(sectionsTiroirModules(contexte)).filter((c) => guardees.includes(c))).toEqual(gardees);
    expect(cles(sectionsTiroirPlus(contexte)).filter((c) => guardees.includes(c))).toEqual(gardees);
    const barre = entreesBarreLaterale(contexte, true).map((e) => e.cle);
    expect(barre).not.toContain('parametres');
    expect(barre.filter((c) => guardees.includes(c))).toEqual(gardees.filter((c) => c !== 'parametres'));
  });

  it.each([
    ['operator on the owner’s computer', ctx({ droits: droits(false, false, false), disponibles: new Set([...TOUS, 'credits', 'dettes']) }), ['credits', 'dettes']],
    ['owner on a collaborator page', ctx({ estCollaborateur: true, disponibles: new Set([...TOUS, 'credits', 'dettes']) }), []],
  ])('an %s finds the credit and debt screens in both drawers: %j', (_cas, contexte, attendues) => {
    const jour = (sections: { entrees: { cle: string }[] }[]) => cles(sections).filter((c) => c === 'credits' || c === 'dettes');
    expect(jour(sectionsTiroirModules(contexte))).toEqual(attendues);
    expect(jour(sectionsTiroirPlus(contexte))).toEqual(attendues);
  });

  it('the "Plus" drawer holds modules 4 and 5 only; the modules drawer all five', () => {
    expect(sectionsTiroirPlus(ctx())[0].entrees.map((e) => e.cle)).toEqual(['module4', 'module5']);
    expect(sectionsTiroirModules(ctx())[1].entrees.map((e) => e.libelle)).toEqual(MODULES.map((m) => m.nom));
  });

  it('the narrow side bar uses short names, the wide one full names, with the full name as tooltip', () => {
    const etroite = entreesBarreLaterale(ctx(), false).find((e) => e.cle === 'module2');
    const large = entreesBarreLaterale(ctx(), true).find((e) => e.cle === 'module2');
    expect([etroite?.libelle, large?.libelle, etroite?.infobulle, etroite?.testId]).toEqual(['M2', 'Module 2 complet', 'Module 2 complet', 'nav-module2']);
  });

  it('marks the current module or screen active', () => {
    const surModule = ctx({ etat: { ecran: 'module', moduleId: 'module3' } });
    expect(entreesBarreLaterale(surModule, true).filter((e) => e.actif).map((e) => e.cle)).toEqual(['module3']);
    const surAide = ctx({ etat: { ecran: 'aide', moduleId: 'module3' } });
    expect(cles(sectionsTiroirModules(surAide).map((s) => ({ entrees: s.entrees.filter((e) => e.actif) })))).toEqual(['aide']);
  });

  it('leaves out screens not built yet', () => {
    const c = ctx({ disponibles: new Set<NomEcran>(['accueil', 'module', 'parametres']) });
    expect(cles(sectionsTiroirModules(c))).toEqual(['accueil', ...MODULES.map((m) => m.id), 'parametres']);
  });
});

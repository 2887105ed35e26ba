import type { NomEcran } from '../navigation/ecrans';
import type { DroitsNavigation, EtatNavigation } from '../navigation/etatNavigation';

/** What the menus need of a module definition. */
export interface ModuleMenu {
  id: string;
  nom: string;
  nomCourt?: string;
  icone: string;
}

export type CibleMenu = { type: 'ecran'; ecran: NomEcran; reinitialiser?: boolean } | { type: 'module'; moduleId: string };

export interface EntreeMenu {
  cle: string;
  libelle: string;
  icone: string;
  cible: CibleMenu;
  actif: boolean;
  testId?: string;
  infobulle?: string;
}

export interface ContexteMenus {
  etat: Pick<EtatNavigation, 'ecran' | 'moduleId'>;
  droits: DroitsNavigation;
  estCollaborateur: boolean;
  modules: readonly ModuleMenu[];
  /** Screens built so far; entries towards the others are left out rather than leading nowhere. */
  disponibles: ReadonlySet<NomEcran>;
}

function existants(ctx: ContexteMenus, entrees: EntreeMenu[]): EntreeMenu[] {
  return entrees.filter((e) => e.cible.type === 'module' || ctx.disponibles.has(e.cible.ecran));
}

function estActif(etat: ContexteMenus['etat'], cible: CibleMenu): boolean {
  return cible.type === 'module' ? etat.ecran === 'module' && etat.moduleId === cible.moduleId : etat.ecran === cible.ecran;
}

function entree(ctx: ContexteMenus, cle: string, libelle: string, icone: string, cible: CibleMenu, testId?: string): EntreeMenu {
  return { cle, libelle, icone, cible, actif: estActif(ctx.etat, cible), testId };
}

function entreeModule(ctx: ContexteMenus, m: ModuleMenu, libelle: string, testId?: string): EntreeMenu {
  return { ...entree(ctx, m.id, libelle, m.icone, { type: 'module', moduleId: m.id }, testId), infobulle: m.nom };
}

/** The administration entries, each present only for the rights it needs and never the guarded ones on a collaborator page. */
function administration(ctx: ContexteMenus, libelles: { parametres: string; equipe: string; journal: string; formation: string; aide: string }): EntreeMenu[] {
  const { droits, estCollaborateur } = ctx;
  const liste: EntreeMenu[] = [];
  if (droits.peutGererParametres && !estCollaborateur)
    liste.push(entree(ctx, 'parametres', libelles.parametres, 'parametres', { type: 'ecran', ecran: 'parametres' }));
  if (droits.peutGererEquipe && !estCollaborateur)
    liste.push(entree(ctx, 'equipe', libelles.equipe, 'equipe', { type: 'ecran', ecran: 'equipe' }));
  if (droits.peutVoirAudit && !estCollaborateur)
    liste.push(entree(ctx, 'journal', libelles.journal, 'journal', { type: 'ecran', ecran: 'journal' }));
  // Payments are written on the owner's computer in one transaction: not from a collaborator's page.
  if (!estCollaborateur) {
    liste.push(entree(ctx, 'credits', 'Crédits clients', 'billet', { type: 'ecran', ecran: 'credits' }, 'menu-credits'));
    liste.push(entree(ctx, 'dettes', 'Dettes fournisseurs', 'balance', { type: 'ecran', ecran: 'dettes' }, 'menu-dettes'));
  }
  liste.push(entree(ctx, 'formation', libelles.formation, 'formation', { type: 'ecran', ecran: 'formation' }));
  liste.push(entree(ctx, 'aide', libelles.aide, 'aide', { type: 'ecran', ecran: 'aide' }));
  liste.push(entree(ctx, 'apropos', 'À propos', 'info', { type: 'ecran', ecran: 'apropos' }));
  return existants(ctx, liste);
}

export interface SectionMenu {
  titre: string;
  entrees: EntreeMenu[];
}

export function sectionsTiroirModules(ctx: ContexteMenus): SectionMenu[] {
  const admin = administration(ctx, {
    parametres: 'Paramètres',
    equipe: 'Équipe & Wi-Fi',
    journal: 'Journal SHA-256',
    formation: 'Formation',
    aide: 'Aide interactive',
  });
  const parametres = admin.find((e) => e.cle === 'parametres');
  if (parametres) parametres.testId = 'drawer-parametres';
  return [
    { titre: 'Navigation', entrees: [entree(ctx, 'accueil', 'Tableau de bord', 'accueil', { type: 'ecran', ecran: 'accueil', reinitialiser: true })] },
    { titre: 'Modules métier', entrees: ctx.modules.map((m) => entreeModule(ctx, m, m.nom)) },
    { titre: 'Administration & Outils', entrees: admin },
  ];
}

export function sectionsTiroirPlus(ctx: ContexteMenus): SectionMenu[] {
  return [
    { titre: 'Autres modules', entrees: ctx.modules.slice(3).map((m) => entreeModule(ctx, m, m.nomCourt ?? m.nom)) },
    {
      titre: 'Administration & Outils',
      entrees: [
        entree(ctx, 'accueil', 'Tableau de bord', 'accueil', { type: 'ecran', ecran: 'accueil', reinitialiser: true }),
        ...administration(ctx, { parametres: 'Paramètres', equipe: 'Équipe & Wi-Fi', journal: 'Audit SHA-256', formation: 'Formation', aide: 'Aide' }),
      ],
    },
  ];
}

/** The side bar: full names on wide screens, short names on the narrow bar. Settings are reached from the header. */
export function entreesBarreLaterale(ctx: ContexteMenus, large: boolean): EntreeMenu[] {
  const { droits, estCollaborateur } = ctx;
  const liste = [entree(ctx, 'accueil', 'Accueil', 'accueil', { type: 'ecran', ecran: 'accueil', reinitialiser: true }, 'nav-accueil')];
  for (const m of ctx.modules) liste.push(entreeModule(ctx, m, large ? m.nom : m.nomCourt ?? m.nom, `nav-${m.id}`));
  if (droits.peutGererEquipe && !estCollaborateur)
    liste.push(entree(ctx, 'equipe', 'Équipe', 'equipe', { type: 'ecran', ecran: 'equipe' }, 'nav-equipe'));
  if (droits.peutVoirAudit && !estCollaborateur)
    liste.push(entree(ctx, 'journal', 'Audit', 'journal', { type: 'ecran', ecran: 'journal' }, 'nav-journal'));
  liste.push(entree(ctx, 'formation', 'Formation', 'formation', { type: 'ecran', ecran: 'formation' }, 'nav-formation'));
  liste.push(entree(ctx, 'aide', 'Aide', 'aide', { type: 'ecran', ecran: 'aide' }, 'nav-aide'));
  liste.push(entree(ctx, 'apropos', 'À propos', 'info', { type: 'ecran', ecran: 'apropos' }, 'nav-apropos'));
  return existants(ctx, liste);
}

/** The screens of the full shell and their navigation contract. */
export type NomEcran = 'accueil' | 'module' | 'parametres' | 'equipe' | 'journal' | 'credits' | 'dettes' | 'formation' | 'aide' | 'apropos';

export type BarreRequise = 'superieure' | 'inferieure' | 'contextuelle';

export interface DescripteurEcran {
  ecran: NomEcran;
  role: 'racine' | 'module_principal' | 'secondaire';
  titreDefaut: string;
  estSecondaire: boolean;
  pointsEntree: readonly string[];
  destinationsSortie: readonly string[];
  protectionSaisie: boolean;
  barresRequises: readonly BarreRequise[];
  comportementRetour: string;
  comportementFermer: string;
  afficherBarreContextuelle: boolean;
  afficherBarreInferieure: boolean;
  afficherBoutonAccueil: boolean;
}

const MENUS = ['menu_modules', 'menu_plus'] as const;
const RETOUR_SECONDAIRE = "Dépile l'historique réel";
const FERMER_SECONDAIRE = "Revient à l'écran précédent";

function secondaire(ecran: NomEcran, titreDefaut: string, pointsEntree: readonly string[], destinationsSortie: readonly string[] = ['precedent', 'accueil']): DescripteurEcran {
  return {
    ecran,
    role: 'secondaire',
    titreDefaut,
    estSecondaire: true,
    pointsEntree,
    destinationsSortie,
    protectionSaisie: false,
    barresRequises: ['superieure', 'contextuelle'],
    comportementRetour: RETOUR_SECONDAIRE,
    comportementFermer: FERMER_SECONDAIRE,
    afficherBarreContextuelle: true,
    afficherBarreInferieure: false,
    afficherBoutonAccueil: true,
  };
}

export const ECRANS: Readonly<Record<NomEcran, DescripteurEcran>> = Object.freeze({
  accueil: {
    ecran: 'accueil',
    role: 'racine',
    titreDefaut: 'Tableau de bord',
    estSecondaire: false,
    pointsEntree: ['demarrage', ...MENUS, 'bouton_accueil'],
    destinationsSortie: ['module', 'parametres', 'equipe', 'journal', 'credits', 'dettes', 'formation', 'aide', 'apropos'],
    protectionSaisie: false,
    barresRequises: ['superieure', 'inferieure'],
    comportementRetour: 'Aucun bouton Retour fictif à la racine',
    comportementFermer: 'N/A (racine)',
    afficherBarreContextuelle: false,
    afficherBarreInferieure: true,
    afficherBoutonAccueil: false,
  },
  module: {
    ecran: 'module',
    role: 'module_principal',
    titreDefaut: 'Module métier',
    estSecondaire: false,
    pointsEntree: ['barre_inferieure', ...MENUS, 'accueil'],
    destinationsSortie: ['formulaire', 'fiche', 'apercu_pdf', 'accueil', 'precedent'],
    protectionSaisie: true,
    barresRequises: ['superieure', 'inferieure'],
    comportementRetour:
      "Dépile l'historique réel ou ferme la sous-vue (formulaire/fiche/PDF) avec conservation du contexte",
    comportementFermer: 'Ferme la sous-vue active sans perte silencieuse',
    afficherBarreContextuelle: false,
    afficherBarreInferieure: true,
    afficherBoutonAccueil: true,
  },
  parametres: {
    ...secondaire('parametres', 'Paramètres', [...MENUS, 'barre_superieure']),
    comportementRetour: "Dépile l'historique réel sans perte de contexte",
  },
  equipe: secondaire('equipe', 'Équipe & Wi-Fi local', MENUS),
  journal: secondaire('journal', "Journal d'audit SHA-256", MENUS),
  credits: secondaire('credits', 'Crédits clients', [...MENUS, 'accueil', 'module']),
  dettes: secondaire('dettes', 'Dettes fournisseurs', [...MENUS, 'accueil']),
  formation: secondaire('formation', 'Formation hors ligne', [...MENUS, 'module'], ['precedent', 'accueil', 'apercu_pdf']),
  aide: secondaire('aide', 'Aide interactive', [...MENUS, 'accueil']),
  apropos: secondaire('apropos', 'À propos', MENUS),
});

export function estNomEcran(valeur: unknown): valeur is NomEcran {
  return typeof valeur === 'string' && Object.prototype.hasOwnProperty.call(ECRANS, valeur);
}

/** Roles of the installation's accounts and what each one may do. */

export type CodeRole = 'proprietaire' | 'gestionnaire' | 'operateur' | 'lecteur';

export interface Permissions {
  peutEcrire: boolean;
  peutSupprimer: boolean;
  peutGererEquipe: boolean;
  peutGererParametres: boolean;
  peutVoirAudit: boolean;
}

interface DefinitionRole {
  libelle: string;
  permissions: Readonly<Permissions>;
}

const ROLES: Readonly<Record<CodeRole, DefinitionRole>> = Object.freeze({
  proprietaire: {
    libelle: 'Propriétaire',
    permissions: Object.freeze({
      peutEcrire: true,
      peutSupprimer: true,
      peutGererEquipe: true,
      peutGererParametres: true,
      peutVoirAudit: true,
    }),
  },
  gestionnaire: {
    libelle: 'Gestionnaire',
    permissions: Object.freeze({
      peutEcrire: true,
      peutSupprimer: true,
      peutGererEquipe: false,
      peutGererParametres: false,
      peutVoirAudit: true,
    }),
  },
  operateur: {
    libelle: 'Opérateur',
    permissions: Object.freeze({
      peutEcrire: true,
      peutSupprimer: false,
      peutGererEquipe: false,
      peutGererParametres: false,
      peutVoirAudit: false,
    }),
  },
  lecteur: {
    libelle: 'Lecteur',
    permissions: Object.freeze({
      peutEcrire: false,
      peutSupprimer: false,
      peutGererEquipe: false,
      peutGererParametres: false,
      peutVoirAudit: false,
    }),
  },
});

/** The three roles a collaborator can be given, with the descriptions the team screen offers. */
export const ROLES_COLLABORATEUR: ReadonlyArray<{ role: CodeRole; description: string }> = Object.freeze([
  { role: 'gestionnaire', description: 'Gestionnaire (écriture + suppression + audit)' },
  { role: 'operateur', description: 'Opérateur (saisie, sans suppression)' },
  { role: 'lecteur', description: 'Lecteur (consultation seule)' },
]);

// Exact match only: an unknown, missing or differently-cased code falls back to the most restricted role.
function definition(role: unknown): DefinitionRole {
  return typeof role === 'string' && Object.hasOwn(ROLES, role) ? ROLES[role as CodeRole] : ROLES.lecteur;
}

export function permissionsRole(role: unknown): Readonly<Permissions> {
  return definition(role).permissions;
}

export function libelleRole(role: unknown): string {
  return definition(role).libelle;
}

/** Messages of a guarded action refused for lack of rights (the workspace shows them). */
export const MESSAGES_REFUS = Object.freeze({
  creation: "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.",
  modification: "Rôle Lecteur : la modification n'est pas autorisée.",
  enregistrement: 'Rôle Lecteur : enregistrement refusé (lecture seule).',
  creationRapide: 'Rôle Lecteur : création refusée.',
  importCsv: 'Rôle Lecteur : import CSV refusé.',
  suppression: "Votre rôle ne permet pas la suppression d'enregistrements.",
});

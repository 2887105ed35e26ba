import type { CodeRole } from './roles';

/** One account of the `comptes` table (owner or collaborator). */
export interface Compte {
  id: string;
  identifiant: string;
  nom_affiche: string;
  nom_complet: string;
  role: CodeRole | string;
  sel_hex: string;
  pin_hash_hex: string;
  mot_de_passe_hash_hex?: string;
  actif: boolean;
  premier_acces?: boolean;
  telephone_whatsapp?: string;
  cree_le: string;
}

/** Identifiers are compared without regard to letter case everywhere. */
export function normaliserIdentifiant(identifiant: string): string {
  return identifiant.trim().toLowerCase();
}

/** The first account (in key order) whose identifier matches, whatever its letter case. */
export function trouverCompte(comptes: readonly Compte[], identifiant: string): Compte | undefined {
  const cherche = normaliserIdentifiant(identifiant);
  return enOrdreDeCle(comptes).find((c) => normaliserIdentifiant(c.identifiant) === cherche);
}

/** Accounts sorted as the store keys them (by `id`, code-unit order). */
export function enOrdreDeCle(comptes: readonly Compte[]): Compte[] {
  return [...comptes].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}

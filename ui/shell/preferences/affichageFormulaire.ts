import { ecrireCle, lireCle, type StockageCles } from '../../../app/plateforme/stockage-navigateur';

export type ProfilAffichage = 'standard' | 'telephone';

export interface AffichageFormulaire {
  hauteurChampPx: number;
  espacementLibellePx: number;
}

interface ValeurStockee extends AffichageFormulaire {
  personnaliseParUtilisateur: boolean;
  versionSchema: 2;
}

export const CLES_AFFICHAGE: Readonly<Record<ProfilAffichage, string>> = {
  standard: 'zelvar-form-affichage',
  telephone: 'zelvar-form-affichage-android',
};

export const DEFAUTS_AFFICHAGE: Readonly<Record<ProfilAffichage, AffichageFormulaire>> = {
  standard: { hauteurChampPx: 44, espacementLibellePx: 8 },
  telephone: { hauteurChampPx: 40, espacementLibellePx: 2 },
};

export const BORNES_HAUTEUR = { min: 40, max: 56 } as const;
export const BORNES_ESPACEMENT = { min: 2, max: 16 } as const;

function borner(valeur: unknown, min: number, max: number, defaut: number): number {
  const nombre = typeof valeur === 'number' ? valeur : typeof valeur === 'string' && valeur.trim() !== '' ? Number(valeur) : NaN;
  if (!Number.isFinite(nombre)) return defaut;
  return Math.min(max, Math.max(min, nombre));
}

/** Height 40–56 px, gap 2–16 px; a missing or non-numeric value takes the profile's default. */
export function bornerAffichage(valeur: Partial<Record<keyof AffichageFormulaire, unknown>> | null | undefined, profil: ProfilAffichage): AffichageFormulaire {
  const defauts = DEFAUTS_AFFICHAGE[profil];
  return {
    hauteurChampPx: borner(valeur?.hauteurChampPx, BORNES_HAUTEUR.min, BORNES_HAUTEUR.max, defauts.hauteurChampPx),
    espacementLibellePx: borner(valeur?.espacementLibellePx, BORNES_ESPACEMENT.min, BORNES_ESPACEMENT.max, defauts.espacementLibellePx),
  };
}

function cleCompte(cle: string, compteId: string | null): string | null {
  return compteId ? `${cle}-${compteId}` : null;
}

function lireObjet(stockage: StockageCles | null, cle: string | null): Record<string, unknown> | null {
  if (!cle) return null;
  const texte = lireCle(stockage, cle);
  if (texte === null) return null;
  try {
    const objet: unknown = JSON.parse(texte);
    return objet && typeof objet === 'object' && !Array.isArray(objet) ? (objet as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

function ecrireValeur(stockage: StockageCles | null, profil: ProfilAffichage, compteId: string | null, valeur: ValeurStockee): void {
  const texte = JSON.stringify(valeur);
  const cle = CLES_AFFICHAGE[profil];
  ecrireCle(stockage, cle, texte);
  const duCompte = cleCompte(cle, compteId);
  if (duCompte) ecrireCle(stockage, duCompte, texte);
}

/**
 * The account's value, else the installation's, else the defaults; clamped.
 * On the phone profile an untouched 44/8 (the desktop defaults carried over) is read as the phone defaults and rewritten.
 */
export function lireAffichage(stockage: StockageCles | null, profil: ProfilAffichage, compteId: string | null): AffichageFormulaire {
  const cle = CLES_AFFICHAGE[profil];
  const stocke = lireObjet(stockage, cleCompte(cle, compteId)) ?? lireObjet(stockage, cle);
  const valeur = bornerAffichage(stocke, profil);
  if (
    profil === 'telephone' &&
    stocke &&
    stocke.hauteurChampPx === 44 &&
    stocke.espacementLibellePx === 8 &&
    stocke.personnaliseParUtilisateur !== true
  ) {
    const defauts = DEFAUTS_AFFICHAGE.telephone;
    ecrireValeur(stockage, profil, compteId, { ...defauts, personnaliseParUtilisateur: false, versionSchema: 2 });
    return { ...defauts };
  }
  return valeur;
}

/** Stores the clamped value under the profile's key and the account's key, keeping the "customised" mark already stored. */
export function ecrireAffichage(
  stockage: StockageCles | null,
  profil: ProfilAffichage,
  compteId: string | null,
  valeur: AffichageFormulaire,
  personnalise?: boolean,
): AffichageFormulaire {
  const borne = bornerAffichage(valeur, profil);
  const cle = CLES_AFFICHAGE[profil];
  const stocke = lireObjet(stockage, cleCompte(cle, compteId)) ?? lireObjet(stockage, cle);
  const personnaliseParUtilisateur = personnalise ?? stocke?.personnaliseParUtilisateur === true;
  ecrireValeur(stockage, profil, compteId, { ...borne, personnaliseParUtilisateur, versionSchema: 2 });
  return borne;
}

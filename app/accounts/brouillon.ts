/** The set-up screen's draft, kept in local storage so a restart reopens it where it was (never the PIN). */
import { effacerCle, ecrireCle, lireCle, stockageLocal, type Stockage } from '../plateforme/stockage-navigateur';

export const CLE_BROUILLON = 'zelvar-assistant-draft-v1';

export interface BrouillonInstallation {
  etape: 1 | 2;
  identifiant: string;
  nomOrganisme: string;
  paysCode: string;
  villeSignature: string;
  signataireNom: string;
  signataireFonction: string;
}

export const BROUILLON_INITIAL: Readonly<BrouillonInstallation> = Object.freeze({
  etape: 1,
  identifiant: 'proprietaire',
  nomOrganisme: '',
  paysCode: 'CG',
  villeSignature: 'Brazzaville',
  signataireNom: '',
  signataireFonction: 'Le Directeur',
});

const CHAMPS_TEXTE = ['identifiant', 'nomOrganisme', 'paysCode', 'villeSignature', 'signataireNom', 'signataireFonction'] as const;

/** The stored draft over the initial values; wrong-typed properties and unreadable drafts are ignored. */
export function lireBrouillon(stockage: Stockage | null = stockageLocal()): BrouillonInstallation {
  const brouillon: BrouillonInstallation = { ...BROUILLON_INITIAL };
  const texte = lireCle(stockage, CLE_BROUILLON);
  if (!texte) return brouillon;
  let lu: unknown;
  try {
    lu = JSON.parse(texte);
  } catch {
    return brouillon;
  }
  if (!lu || typeof lu !== 'object') return brouillon;
  const source = lu as Record<string, unknown>;
  if (source.etape === 1 || source.etape === 2) brouillon.etape = source.etape;
  for (const cle of CHAMPS_TEXTE) {
    const valeur = source[cle];
    if (typeof valeur === 'string') brouillon[cle] = valeur;
  }
  return brouillon;
}

export function ecrireBrouillon(brouillon: BrouillonInstallation, stockage: Stockage | null = stockageLocal()): void {
  const { etape, identifiant, nomOrganisme, paysCode, villeSignature, signataireNom, signataireFonction } = brouillon;
  // Storage full or refused: the draft is a convenience, the set-up goes on without it.
  ecrireCle(
    stockage,
    CLE_BROUILLON,
    JSON.stringify({ etape, identifiant, nomOrganisme, paysCode, villeSignature, signataireNom, signataireFonction }),
  );
}

export function effacerBrouillon(stockage: Stockage | null = stockageLocal()): void {
  effacerCle(stockage, CLE_BROUILLON);
}

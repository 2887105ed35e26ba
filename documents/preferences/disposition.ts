/**
 * Table layout preferences: per table, the alignment and inner margins of single cells, of whole
 * columns and the table's density. Stored as one JSON object under one local storage key.
 */
import { ecrireCle, lireCle, stockageLocal as stockageNavigateur, type StockageCles as Stockage } from '../../app/plateforme/stockage-navigateur';

export type AlignementH = 'left' | 'center' | 'right';
export type AlignementV = 'top' | 'middle' | 'bottom';
export type Densite = 'compact' | 'normal' | 'confort';

export interface DispositionCellule {
  h?: AlignementH;
  v?: AlignementV;
  pad?: Densite;
}

export type DispositionResolue = Required<DispositionCellule>;

export interface DispositionTable {
  densiteGlobale: Densite;
  colonnes: Record<string, DispositionCellule>;
  cellules: Record<string, DispositionCellule>;
}

export const CLE_DISPOSITION = 'zelvar-table-align-v1';
/** Row id of the header row in cell keys. */
export const LIGNE_ENTETE = '__header__';

export const ALIGNEMENTS_H: readonly AlignementH[] = ['left', 'center', 'right'];
export const ALIGNEMENTS_V: readonly AlignementV[] = ['top', 'middle', 'bottom'];
export const DENSITES: readonly Densite[] = ['compact', 'normal', 'confort'];

/** Screen and printable page padding of each density (vertical, then horizontal). */
export const PADDING_CSS: Readonly<Record<Densite, string>> = Object.freeze({
  compact: '6px 9px',
  normal: '10px 12px',
  confort: '14px 16px',
});

export function dispositionParDefaut(): DispositionTable {
  return { densiteGlobale: 'normal', colonnes: {}, cellules: {} };
}

function estObjet(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

function parmi<T extends string>(valeurs: readonly T[], v: unknown): v is T {
  return typeof v === 'string' && (valeurs as readonly string[]).includes(v);
}

export function estDensite(v: unknown): v is Densite {
  return parmi(DENSITES, v);
}

/** Only the members holding one of their allowed values; null when none is left. */
export function normaliserCellule(brut: unknown): DispositionCellule | null {
  if (!estObjet(brut)) return null;
  const c: DispositionCellule = {};
  if (parmi(ALIGNEMENTS_H, brut.h)) c.h = brut.h;
  if (parmi(ALIGNEMENTS_V, brut.v)) c.v = brut.v;
  if (estDensite(brut.pad)) c.pad = brut.pad;
  return Object.keys(c).length > 0 ? c : null;
}

function normaliserEntrees(brut: unknown): Record<string, DispositionCellule> {
  const sortie: Record<string, DispositionCellule> = {};
  if (!estObjet(brut)) return sortie;
  for (const [cle, valeur] of Object.entries(brut)) {
    const c = normaliserCellule(valeur);
    if (c) sortie[cle] = c;
  }
  return sortie;
}

/** Any stored value as a valid table record: unknown values dropped, a bad density "normal". */
export function normaliserDisposition(brut: unknown): DispositionTable {
  if (!estObjet(brut)) return dispositionParDefaut();
  return {
    densiteGlobale: estDensite(brut.densiteGlobale) ? brut.densiteGlobale : 'normal',
    colonnes: normaliserEntrees(brut.colonnes),
    cellules: normaliserEntrees(brut.cellules),
  };
}

function lireTout(stockage: Stockage | null): Record<string, unknown> {
  const texte = lireCle(stockage, CLE_DISPOSITION);
  if (texte === null) return {};
  try {
    const brut: unknown = JSON.parse(texte);
    return estObjet(brut) ? brut : {};
  } catch {
    return {};
  }
}

export function lireDisposition(table: string, stockage: Stockage | null = stockageNavigateur()): DispositionTable {
  return normaliserDisposition(lireTout(stockage)[table]);
}

export function enregistrerDisposition(
  table: string,
  disposition: DispositionTable,
  stockage: Stockage | null = stockageNavigateur(),
): DispositionTable {
  const propre = normaliserDisposition(disposition);
  const tout = lireTout(stockage);
  tout[table] = propre;
  ecrireCle(stockage, CLE_DISPOSITION, JSON.stringify(tout));
  return propre;
}

export function reinitialiserDisposition(table: string, stockage: Stockage | null = stockageNavigateur()): DispositionTable {
  return enregistrerDisposition(table, dispositionParDefaut(), stockage);
}

function fusionner(base: DispositionCellule | undefined, changements: DispositionCellule): DispositionCellule {
  return normaliserCellule({ ...base, ...changements }) ?? {};
}

export function cleCellule(ligne: string, colonne: string): string {
  return `${ligne}::${colonne}`;
}

export function avecCellule(d: DispositionTable, ligne: string, colonne: string, changements: DispositionCellule): DispositionTable {
  const cle = cleCellule(ligne, colonne);
  return { ...d, cellules: { ...d.cellules, [cle]: fusionner(d.cellules[cle], changements) } };
}

export function avecColonne(d: DispositionTable, colonne: string, changements: DispositionCellule): DispositionTable {
  return { ...d, colonnes: { ...d.colonnes, [colonne]: fusionner(d.colonnes[colonne], changements) } };
}

export function avecDensite(d: DispositionTable, densite: Densite): DispositionTable {
  return { ...d, densiteGlobale: densite };
}

const MOTS_CALCULE_NUMERIQUE = /total|reste|valeur|montant|cout|recette|solde|net|brut|prix|part|ecart|arriere|avance|moyenne|note|taux|qte|quantite|nb|nombre/i;
const MOTS_AUTRE_NUMERIQUE = /montant|prix|total|reste|solde|tarif|cout|recette|salaire|frais|ecolage|acompte|versement|qte|quantite|moyenne/i;
const DEBUT_CENTRE = /^(code|ref|reference|numero|num|matricule|immatriculation|prefixe|identifiant)/i;
const MOT_ID = /^id($|[^a-z0-9])/i;
const CONTIENT_CENTRE = /date|statut|etat/i;

/** Right for numbers, centred for dates, statuses and codes, left otherwise. */
export function alignementParDefaut(cle: string, type: string | undefined): AlignementH {
  const numerique =
    type === 'montant' ||
    type === 'decimal' ||
    type === 'entier' ||
    (type === 'calcule' ? MOTS_CALCULE_NUMERIQUE.test(cle) : MOTS_AUTRE_NUMERIQUE.test(cle));
  if (numerique) return 'right';
  if (type === 'date' || type === 'statut' || DEBUT_CENTRE.test(cle) || MOT_ID.test(cle) || CONTIENT_CENTRE.test(cle)) return 'center';
  return 'left';
}

/** The complete layout of one cell: its own entry, else its column's, else the defaults. */
export function resoudreCellule(d: DispositionTable, ligne: string, colonne: string, type: string | undefined): DispositionResolue {
  const cellule = d.cellules[cleCellule(ligne, colonne)];
  const col = d.colonnes[colonne];
  return {
    h: cellule?.h ?? col?.h ?? alignementParDefaut(colonne, type),
    v: cellule?.v ?? col?.v ?? 'middle',
    pad: cellule?.pad ?? col?.pad ?? d.densiteGlobale ?? 'normal',
  };
}

/** Cell entries plus column entries, plus one when the density is not "normal". */
export function nombrePersonnalisations(d: DispositionTable): number {
  return Object.keys(d.cellules).length + Object.keys(d.colonnes).length + (d.densiteGlobale !== 'normal' ? 1 : 0);
}

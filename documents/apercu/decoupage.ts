/** The preview's page split and its fit and zoom rules. */
import type { Orientation } from '../preferences/orientations';

export const LIGNES_PAR_PAGE: Readonly<Record<Orientation, number>> = Object.freeze({ landscape: 10, portrait: 16 });

/** A4 at 96 px per inch. */
export const TAILLE_FEUILLE_PX: Readonly<Record<Orientation, { l: number; h: number }>> = Object.freeze({
  portrait: { l: 794, h: 1123 },
  landscape: { l: 1123, h: 794 },
});

export const ECHELLE_MIN = 0.2;
export const ECHELLE_MAX = 2;
export const PAS_ZOOM = 0.12;

export interface PageApercu {
  /** Index in the whole document of the page's first row. */
  debut: number;
  fin: number;
  derniere: boolean;
}

/** Pages of 10 (landscape) or 16 (portrait) rows; never fewer than one. */
export function decouperPages(nbLignes: number, orientation: Orientation): PageApercu[] {
  const parPage = LIGNES_PAR_PAGE[orientation];
  const total = Math.max(1, Math.ceil(nbLignes / parPage));
  return Array.from({ length: total }, (_, i) => ({
    debut: i * parPage,
    fin: Math.min(nbLignes, (i + 1) * parPage),
    derniere: i === total - 1,
  }));
}

export function nombrePages(nbLignes: number, orientation: Orientation): number {
  return Math.max(1, Math.ceil(nbLignes / LIGNES_PAR_PAGE[orientation]));
}

export type ModeAjustement = 'width' | 'page' | 'manual';

const borner = (x: number) => Math.min(ECHELLE_MAX, Math.max(ECHELLE_MIN, x));
const arrondi = (x: number, d: number) => Math.round(x * 10 ** d) / 10 ** d;

/**
 * The scale for a fit mode: width fits the sheet's width, page the whole sheet; manual keeps the
 * current scale. A change smaller than 0.004 is not applied.
 */
export function echelleAjustee(
  mode: ModeAjustement,
  actuelle: number,
  feuille: { l: number; h: number },
  scene: { l: number; h: number },
  hauteurRendue = 0,
): number {
  if (mode === 'manual') return actuelle;
  const W = Math.max(240, scene.l - 20);
  const H = Math.max(240, scene.h - 20);
  const c = Math.max(feuille.h, hauteurRendue);
  const brute = mode === 'width' ? Math.min(1, arrondi(W / feuille.l, 4)) : Math.min(1, arrondi(Math.min(W / feuille.l, H / c), 4));
  const suivante = borner(brute);
  return Math.abs(suivante - actuelle) > 0.004 ? suivante : actuelle;
}

/** "−" and "+": 0.12 per step, within 0.2–2. */
export function zoomer(actuelle: number, sens: 1 | -1): number {
  return borner(arrondi(actuelle + sens * PAS_ZOOM, 3));
}

/** The frame holding the scaled sheet. */
export function tailleCadre(feuille: { l: number; h: number }, echelle: number, hauteurRendue = 0): { l: number; h: number } {
  return { l: Math.ceil(feuille.l * echelle), h: Math.ceil(Math.max(feuille.h, hauteurRendue) * echelle) };
}

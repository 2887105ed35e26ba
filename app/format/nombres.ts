/** Money and number boxes: the one amount format of the system, and the display/parsing of number boxes. */
import { nombre } from '../definitions';
import { DEVISE_PAR_DEFAUT, type ChampRendu, type TypeChamp } from './champ';
import { BORNE_NOMBRE, lireNombreSaisi, messageHorsBornes, motifRefus, nombreAdmis } from './saisieNombre';

const ESPACE_INSECABLE = '\u00A0';
const ESPACE_FINE_INSECABLE = '\u202F';

/** A stored value as a number; anything that is not one (missing, empty, text, infinite) counts as 0. */
export const enNombre = nombre;

/** Digits of a whole non-negative number, grouped by three from the right. */
function grouper(entier: number, separateur: string): string {
  return BigInt(entier).toString().replace(/\B(?=(\d{3})+(?!\d))/g, separateur);
}

/**
 * Whole units, no-break spaces between groups of three, a space and the currency label.
 * Halves round up (towards positive infinity): -4500.5 gives -4 500.
 */
export function formaterMontant(valeur: unknown, devise: string = DEVISE_PAR_DEFAUT): string {
  const arrondi = Math.floor(enNombre(valeur) + 0.5);
  const signe = arrondi < 0 ? '-' : '';
  return `${signe}${grouper(Math.abs(arrondi), ESPACE_INSECABLE)} ${devise.trim() || DEVISE_PAR_DEFAUT}`;
}

/** A count or other plain number as text (indicators that are not amounts). */
export function formaterNombre(valeur: unknown): string {
  return String(enNombre(valeur));
}

const SANS_ESPACES = /[ \u00A0\u202F]/g;

// Made on first use: the first formatter of a page loads the locale data, which costs a phone tens of
// milliseconds at start-up for a format that only decimal fields need.
let formatDecimal: Intl.NumberFormat | null = null;
const decimal = (): Intl.NumberFormat => (formatDecimal ??= new Intl.NumberFormat('fr-FR', { maximumFractionDigits: 4 }));

/** The largest magnitude a number box accepts: the bound of every stored amount and number. */
export const NOMBRE_MAX = BORNE_NOMBRE;
export const MESSAGE_NOMBRE_TROP_GRAND = `Nombre trop grand : au plus ±${grouper(NOMBRE_MAX, ESPACE_INSECABLE)}.`;

/** A number as plain digits, never in exponent form. */
function texteSansExposant(n: number): string {
  const texte = String(n);
  if (!/e/i.test(texte)) return texte;
  if (Math.abs(n) >= 1) return BigInt(Math.trunc(n)).toString();
  return n.toFixed(20).replace(/\.?0+$/, '');
}

/** What a number box shows: the raw value while it has the focus, the grouped form otherwise. */
export function afficherNombre(valeur: unknown, type: TypeChamp, aLeFocus: boolean): string {
  if (valeur === null || valeur === undefined) return '';
  const texte = typeof valeur === 'number' && Number.isFinite(valeur) ? texteSansExposant(valeur) : String(valeur);
  if (texte.trim() === '') return '';
  if (aLeFocus) return texte;
  // A text the field cannot hold is shown as typed, never as the part of it a number could be read from.
  const lu = typeof valeur === 'number' && Number.isFinite(valeur) ? { ok: true as const, valeur } : lireNombreSaisi(texte, type === 'decimal');
  if (!lu.ok || lu.valeur === '') return texte;
  const n = lu.valeur;
  if (type === 'decimal') return decimal().format(n).replace(/[\u00A0 ]/g, ESPACE_FINE_INSECABLE);
  const entier = Math.trunc(Math.abs(n));
  // A value above -1 truncates to 0, which has no sign.
  return `${n < 0 && entier !== 0 ? '-' : ''}${grouper(entier, ESPACE_FINE_INSECABLE)}`;
}

/**
 * Where a caret at `position` in `groupe` (a number as a box shows it unfocused, grouped by spaces)
 * falls in `brut` (the same number as typed): after as many characters that are not spaces.
 */
export function positionBrute(groupe: string, position: number, brut: string): number {
  const avant = groupe.slice(0, position).replace(SANS_ESPACES, '').length;
  let vus = 0;
  for (let i = 0; i < brut.length; i += 1) {
    if (vus === avant) return i;
    if (!/[ \u00A0\u202F]/.test(brut[i])) vus += 1;
  }
  return brut.length;
}

/** The typed text spells a number beyond what a number box accepts. */
export function nombreTropGrand(texte: string, decimalesPermises: boolean): boolean {
  const r = lireNombreSaisi(texte, decimalesPermises);
  return !r.ok && r.refus === 'hors_bornes';
}

/**
 * The value a number box hands to its form for the typed text: the number it spells, empty text,
 * or, when it spells no number the field can hold, the text itself, which the form refuses to
 * save with the field's message (never stored as 0 or as other digits).
 */
export function analyserNombre(texte: string, decimalesPermises: boolean): number | string {
  const r = lireNombreSaisi(texte, decimalesPermises);
  return r.ok ? r.valeur : texte;
}

/**
 * Why a number field's value cannot be saved, or null: a text that spells no number the field can
 * hold, or a number out of bounds.
 */
export function erreurNombre(champ: Pick<ChampRendu, 'type' | 'libelle'>, valeur: unknown): string | null {
  const saisi = champ.type === 'montant' || champ.type === 'entier' || champ.type === 'decimal';
  if (!saisi && champ.type !== 'calcule') return null;
  if (typeof valeur === 'number') return nombreAdmis(valeur) ? null : messageHorsBornes(champ.libelle);
  if (!saisi || typeof valeur !== 'string') return null;
  const r = lireNombreSaisi(valeur, champ.type === 'decimal');
  return r.ok ? null : `${motifRefus(r.refus, valeur, champ.type === 'montant')}.`;
}

/**
 * The one date text form of the system (JJ/MM/AAAA) and its operations. Pure: no clock is read
 * except where "today" is asked for.
 */

export interface ResultatDate {
  valide: boolean;
  /** French message when not valid. */
  erreur?: string;
  /** AAAA-MM-JJ, for a complete valid date only. */
  iso?: string;
}

export const MESSAGE_FORMAT_DATE = 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).';
export const MESSAGE_MOIS = 'Le mois doit être compris entre 01 et 12.';
export const MESSAGE_ANNEE = "L'année doit être comprise entre 1900 et 2100.";
export const MESSAGE_JOUR = 'Le jour doit être compris entre 01 et 31.';
export const MESSAGE_DATE_OBLIGATOIRE = 'La date est obligatoire (format JJ/MM/AAAA).';
export const messageDateInexistante = (texte: string): string =>
  `La date ${texte} n'existe pas dans le calendrier.`;

export const NOMS_MOIS = [
  'Janvier', 'Février', 'Mars', 'Avril', 'Mai', 'Juin',
  'Juillet', 'Août', 'Septembre', 'Octobre', 'Novembre', 'Décembre',
] as const;
export const JOURS_SEMAINE = ['Lu', 'Ma', 'Me', 'Je', 'Ve', 'Sa', 'Di'] as const;
export const ANNEE_CALENDRIER_MIN = 1920;
export const ANNEE_CALENDRIER_MAX = 2050;

const ISO_EN_TETE = /^(\d{4})-(\d{2})-(\d{2})/;
const DATE_TEXTE = /^(\d{2})\/(\d{2})\/(\d{4})$/;

const deuxChiffres = (n: number): string => String(n).padStart(2, '0');

/** JJ/MM/AAAA from day, month (1–12) and year. */
export function composerDateTexte(jour: number, mois: number, annee: number): string {
  return `${deuxChiffres(jour)}/${deuxChiffres(mois)}/${String(annee).padStart(4, '0')}`;
}

/** Today's local date as JJ/MM/AAAA: the same proposal as the date fields' automatic value. */
export { aujourdhui as aujourdhuiTexte } from '../definitions';

/** A text that begins with AAAA-MM-JJ becomes JJ/MM/AAAA (the rest is dropped); any other text is returned unchanged. */
export function isoVersDateTexte(texte: string): string {
  const m = ISO_EN_TETE.exec(texte.trim());
  return m ? `${m[3]}/${m[2]}/${m[1]}` : texte;
}

export function estBissextile(annee: number): boolean {
  return (annee % 4 === 0 && annee % 100 !== 0) || annee % 400 === 0;
}

/** Number of days of a month (1–12) of a proleptic Gregorian year. */
export function joursDansMois(mois: number, annee: number): number {
  if (mois === 2) return estBissextile(annee) ? 29 : 28;
  return [4, 6, 9, 11].includes(mois) ? 30 : 31;
}

/** Weekday of the 1st of a month counted from Monday (0) to Sunday (6). */
export function decalageLundi(mois: number, annee: number): number {
  const d = new Date(Date.UTC(2000, mois - 1, 1));
  d.setUTCFullYear(annee); // years below 100 would otherwise be read as 19xx
  return (d.getUTCDay() + 6) % 7;
}

/** The check run on leaving the field, on every calendar pick and before saving. */
export function validerDate(texte: string): ResultatDate {
  const t = texte.trim();
  const m = DATE_TEXTE.exec(t);
  if (!m) return { valide: false, erreur: MESSAGE_FORMAT_DATE };
  const jour = Number(m[1]);
  const mois = Number(m[2]);
  const annee = Number(m[3]);
  if (mois < 1 || mois > 12) return { valide: false, erreur: MESSAGE_MOIS };
  if (annee < 1900 || annee > 2100) return { valide: false, erreur: MESSAGE_ANNEE };
  if (jour < 1 || jour > joursDansMois(mois, annee)) return { valide: false, erreur: messageDateInexistante(t) };
  return { valide: true, iso: `${m[3]}-${m[2]}-${m[1]}` };
}

/** The check run after every keystroke: an incomplete date raises no error unless its day or month is already impossible. */
export function verifierDateEnSaisie(texte: string, obligatoire: boolean): ResultatDate {
  const t = texte.trim();
  if (t === '') return obligatoire ? { valide: false, erreur: MESSAGE_DATE_OBLIGATOIRE } : { valide: true };
  const chiffres = t.replace(/\D/g, '');
  if (chiffres.length >= 2) {
    const jour = Number(chiffres.slice(0, 2));
    if (jour < 1 || jour > 31) return { valide: false, erreur: MESSAGE_JOUR };
  }
  if (chiffres.length >= 4) {
    const mois = Number(chiffres.slice(2, 4));
    if (mois < 1 || mois > 12) return { valide: false, erreur: MESSAGE_MOIS };
  }
  return t.length === 10 ? validerDate(t) : { valide: true };
}

// A day, then a month, of one digit followed by a separator ("4/1/2027", "4.1.2027").
const JOUR_UN_CHIFFRE = /^(\s*)(\d)\s*[/.-]/;
const MOIS_UN_CHIFFRE = /^(\s*\d{2}\s*[/.-]\s*)(\d)\s*[/.-]/;

/**
 * A day or month typed as one digit and closed by a separator gets its leading zero, as people
 * write dates by hand ("4/1/2027" is 04/01/2027): the mask alone would run the digits together
 * (41/20/27). Only separators before the caret count, so that a day or month being corrected in
 * the middle of the text ("20/0/2026" on its way to 20/05/2026) is left alone; the caret moves with
 * the text it was in.
 */
export function completerJourMois(brut: string, curseur = brut.length): { texte: string; curseur: number } {
  let texte = brut;
  let position = curseur;
  for (const motif of [JOUR_UN_CHIFFRE, MOIS_UN_CHIFFRE]) {
    const m = motif.exec(texte);
    if (!m || m[0].length > position) continue;
    const ou = m[1].length;
    texte = `${texte.slice(0, ou)}0${texte.slice(ou)}`;
    position++;
  }
  return { texte, curseur: position };
}

/**
 * Turns whatever is in the box into digits with slashes after the day and the month; a pasted ISO
 * date is converted, a one-digit day or month closed by a separator before the caret completed.
 */
export function masquerDate(brut: string, curseur = brut.length): string {
  const t = brut.trim();
  if (ISO_EN_TETE.test(t)) return isoVersDateTexte(t);
  const c = completerJourMois(brut, curseur).texte.replace(/\D/g, '').slice(0, 8);
  if (c.length <= 2) return c;
  if (c.length <= 4) return `${c.slice(0, 2)}/${c.slice(2)}`;
  return `${c.slice(0, 2)}/${c.slice(2, 4)}/${c.slice(4)}`;
}

/** Where the caret goes in a masked text: just after its n-th digit (0 puts it at the start). */
export function positionApresChiffres(texte: string, n: number): number {
  if (n <= 0) return 0;
  let vus = 0;
  for (let i = 0; i < texte.length; i++) {
    if (texte[i] >= '0' && texte[i] <= '9' && ++vus === n) return i + 1;
  }
  return texte.length;
}

/** Number of digits before a caret position. */
export function chiffresAvant(texte: string, position: number): number {
  return texte.slice(0, position).replace(/\D/g, '').length;
}

/** The longest text a typed date can have; pasted text may be longer, the mask shortens it. */
export const LONGUEUR_DATE = 10;

/** AAAA-MM-JJ of a valid date text, otherwise null. */
export function dateTexteVersIso(texte: string): string | null {
  return validerDate(texte).iso ?? null;
}

/** The date `jours` days after a valid date text (JJ/MM/AAAA), or null when the text is not one. */
export function ajouterJours(texte: string, jours: number): string | null {
  const iso = dateTexteVersIso(texte);
  if (!iso) return null;
  // Valid years are 1900–2100, which the platform's dates read as they are.
  const d = new Date(Date.UTC(Number(iso.slice(0, 4)), Number(iso.slice(5, 7)) - 1, Number(iso.slice(8, 10)) + jours));
  return composerDateTexte(d.getUTCDate(), d.getUTCMonth() + 1, d.getUTCFullYear());
}

/** Sort key of a date column: JJ/MM/AAAA becomes AAAA-MM-JJ, any other value is compared as it is. */
export function cleTriDate(valeur: unknown): string {
  const t = valeur === null || valeur === undefined ? '' : String(valeur);
  const m = DATE_TEXTE.exec(t.trim());
  return m ? `${m[3]}-${m[2]}-${m[1]}` : t;
}

/** The date part under a caret position: day, month or year, as [start, end). */
export function segmentSousCurseur(position: number): [number, number] {
  if (position <= 2) return [0, 2];
  if (position <= 5) return [3, 5];
  return [6, 10];
}

/**
 * French number words by the usual rules: "et un" in 21…71, "quatre-vingts" and "deux cents" take
 * an "s" only at the end of a number or before "millions"/"milliards" (nouns), "mille" never does.
 */

const UNITES = [
  'zéro', 'un', 'deux', 'trois', 'quatre', 'cinq', 'six', 'sept', 'huit', 'neuf', 'dix',
  'onze', 'douze', 'treize', 'quatorze', 'quinze', 'seize', 'dix-sept', 'dix-huit', 'dix-neuf',
];
const DIZAINES = ['', '', 'vingt', 'trente', 'quarante', 'cinquante', 'soixante'];

export const NOMBRE_MAX_EN_LETTRES = 999_999_999_999;

/** 1…99; `final` when nothing follows but a noun or the end (the plural "s" of quatre-vingts). */
function dizaines(n: number, final: boolean): string {
  if (n < 20) return UNITES[n];
  const d = Math.floor(n / 10);
  const u = n % 10;
  if (d === 7 || d === 9) {
    const base = d === 7 ? 'soixante' : 'quatre-vingt';
    const reste = 10 + u;
    if (d === 7 && u === 1) return 'soixante et onze';
    return `${base}-${UNITES[reste]}`;
  }
  if (d === 8) return u === 0 ? (final ? 'quatre-vingts' : 'quatre-vingt') : `quatre-vingt-${UNITES[u]}`;
  if (u === 0) return DIZAINES[d];
  if (u === 1) return `${DIZAINES[d]} et un`;
  return `${DIZAINES[d]}-${UNITES[u]}`;
}

/** 1…999. */
function centaines(n: number, final: boolean): string {
  const c = Math.floor(n / 100);
  const r = n % 100;
  if (c === 0) return dizaines(r, final);
  const cent = c === 1 ? 'cent' : `${UNITES[c]} ${r === 0 && final ? 'cents' : 'cent'}`;
  return r === 0 ? cent : `${cent} ${dizaines(r, final)}`;
}

/** A whole number from 0 to 999 999 999 999 in words; anything else is refused. */
export function nombreEnLettres(n: number): string {
  if (!Number.isSafeInteger(n) || n < 0 || n > NOMBRE_MAX_EN_LETTRES) {
    throw new RangeError(`Nombre hors limites : ${n}`);
  }
  if (n === 0) return UNITES[0];
  const milliards = Math.floor(n / 1e9);
  const millions = Math.floor(n / 1e6) % 1000;
  const milliers = Math.floor(n / 1e3) % 1000;
  const reste = n % 1000;
  const mots: string[] = [];
  // Before a noun the hundreds and "quatre-vingts" keep their plural "s"; before "mille" they do not.
  if (milliards > 0) mots.push(`${centaines(milliards, true)} ${milliards > 1 ? 'milliards' : 'milliard'}`);
  if (millions > 0) mots.push(`${centaines(millions, true)} ${millions > 1 ? 'millions' : 'million'}`);
  if (milliers > 0) mots.push(milliers === 1 ? 'mille' : `${centaines(milliers, false)} mille`);
  if (reste > 0) mots.push(centaines(reste, true));
  return mots.join(' ');
}

/** The currency as words after an amount: "francs CFA" for FCFA, the label itself otherwise. */
const DEVISES: Readonly<Record<string, string>> = {
  FCFA: 'francs CFA',
  XAF: 'francs CFA',
  XOF: 'francs CFA',
  CFA: 'francs CFA',
  EUR: 'euros',
  '€': 'euros',
  GNF: 'francs guinéens',
  CDF: 'francs congolais',
};

export function deviseEnLettres(devise: string): string {
  const cle = devise.trim();
  return DEVISES[cle.toUpperCase()] ?? DEVISES[cle] ?? cle;
}

/** A whole amount in words followed by its currency in words; negative or fractional amounts are rounded to their magnitude. */
export function montantEnLettres(montant: number, devise: string): string {
  const n = Math.min(NOMBRE_MAX_EN_LETTRES, Math.round(Math.abs(Number.isFinite(montant) ? montant : 0)));
  return `${nombreEnLettres(n)} ${deviseEnLettres(devise)}`.trim();
}

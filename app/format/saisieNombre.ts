/**
 * The one reading of a number as a person types it, shared by the form's number boxes and the CSV
 * import: white space removed (spaces, no-break spaces), the first comma a decimal point, then
 * plain decimal notation. What `Number()` would also take ("1e3", "0x10", "Infinity") is no number
 * a shopkeeper typed, so it is refused rather than read.
 */

/** The largest magnitude a stored amount or number may have. */
export const BORNE_NOMBRE = 999_999_999_999;

export type RefusNombre = 'illisible' | 'hors_bornes' | 'decimales';

/** A refused fraction still carries the number read (`lu`): the CSV import keeps it, as it always has. */
export type LectureNombre = { ok: true; valeur: number | '' } | { ok: false; refus: RefusNombre; lu?: number };

const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)$/;
/** What a box holds half-way through typing a number: nothing stored yet, and nothing wrong. */
const DEBUT = /^[+-]?\.?$/;

/** Whether a number is within the bounds every stored amount and number keeps. */
export function nombreAdmis(n: number): boolean {
  return Number.isFinite(n) && Math.abs(n) <= BORNE_NOMBRE;
}

/**
 * The number a text spells, or why it spells none. Empty text (or a lone sign or point) is the
 * empty value. Without decimals allowed, a fraction of zeros is accepted ("5000,00" is 5000) and
 * any other fraction is refused.
 */
export function lireNombreSaisi(texte: string, decimalesPermises: boolean): LectureNombre {
  const t = texte.replace(/\s/g, '').replace(',', '.');
  if (DEBUT.test(t)) return { ok: true, valeur: '' };
  if (!DECIMAL.test(t)) return { ok: false, refus: 'illisible' };
  const n = Number(t);
  if (!nombreAdmis(n)) return { ok: false, refus: 'hors_bornes' };
  if (!decimalesPermises && !Number.isInteger(n)) return { ok: false, refus: 'decimales', lu: n };
  // "-0" is what a minus before a zero gives; it is stored and shown as 0.
  return { ok: true, valeur: n === 0 ? 0 : n };
}

const BORNE_TEXTE = '999\u00A0999\u00A0999\u00A0999';

/** What a refused text is, in the words of the field it was typed in ("… n'est pas un montant"). */
export function motifRefus(refus: RefusNombre, texte: string, montant: boolean): string {
  const cite = `« ${texte.trim()} »`;
  if (refus === 'hors_bornes') return `${cite} dépasse la limite de ±${BORNE_TEXTE}`;
  if (refus === 'decimales') return `${cite} n'est pas un ${montant ? 'montant entier' : 'nombre entier'}`;
  return `${cite} n'est pas un ${montant ? 'montant' : 'nombre'}`;
}

/** Message of a field whose value is out of bounds (a stored or received number, not a typed text). */
export function messageHorsBornes(libelle: string): string {
  return `Le champ « ${libelle} » dépasse la limite de ±${BORNE_TEXTE}.`;
}

const NUMERIQUES = new Set(['montant', 'entier', 'decimal', 'calcule']);

/**
 * The first number field of a record whose value is a number out of bounds (or not finite), or
 * undefined. Texts are left to the readers, which count what spells no number as 0.
 */
export function champHorsBornes<C extends { cle: string; type: string }>(
  champs: readonly C[],
  fiche: Readonly<Record<string, unknown>>,
): C | undefined {
  return champs.find((c) => {
    const v = fiche[c.cle];
    return NUMERIQUES.has(c.type) && typeof v === 'number' && !nombreAdmis(v);
  });
}

import { versionEnregistrement } from './enveloppe';
import { CLES_ENVELOPPE } from './types';

/**
 * The version a merge or a resolution reads: the stored version as the save reads it, else 1.
 * Compared raw, a record without a version would never be replaced and a huge one would win forever.
 */
export function versionNormalisee(fiche: { version_enregistrement?: unknown } | undefined): number {
  return versionEnregistrement(fiche?.version_enregistrement) ?? 1;
}

const ENVELOPPE = new Set(CLES_ENVELOPPE);

/** A field with an undefined value is the same as an absent one (a JSON file cannot tell them apart). */
function valeurTexte(fiche: Record<string, unknown>, cle: string): string | undefined {
  const v = fiche[cle];
  return v === undefined ? undefined : JSON.stringify(v);
}

/**
 * The business fields two versions of a record disagree on, envelope left out, values compared as
 * JSON text; a field present on one side only differs. Local fields first, in their order.
 */
export function champsDifferents(a: Record<string, unknown>, b: Record<string, unknown>): string[] {
  const differents: string[] = [];
  for (const cle of champsCompares(a, b)) {
    if (valeurTexte(a, cle) !== valeurTexte(b, cle)) differents.push(cle);
  }
  return differents;
}

/** Every non-envelope field name of either version: the first one's in order, then the second's others. */
export function champsCompares(a: Record<string, unknown>, b: Record<string, unknown>): string[] {
  const vus = new Set<string>();
  for (const cle of [...Object.keys(a), ...Object.keys(b)]) {
    if (!ENVELOPPE.has(cle)) vus.add(cle);
  }
  return [...vus];
}

/** Same record, envelope included: used to tell whether a stored record changed since it was read. */
export function memeFiche(a: Record<string, unknown>, b: Record<string, unknown>): boolean {
  const cles = new Set([...Object.keys(a), ...Object.keys(b)]);
  for (const cle of cles) if (valeurTexte(a, cle) !== valeurTexte(b, cle)) return false;
  return true;
}

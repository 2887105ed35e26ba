import { libellePrincipal } from '../format';
import type { Fiche } from '../definitions/types';

const texte = (v: unknown): string => (v === undefined || v === null ? '' : String(v).trim());

/**
 * The record a reference value names: a reference holds either the record's code (its first field,
 * `cleCode`: examples, CSV, packages) or its main label, the designation (chosen in a form). The
 * code is tried first.
 */
export function trouverReference<T extends Fiche>(fiches: readonly T[], valeur: unknown, cleCode: string): T | undefined {
  const v = texte(valeur);
  if (v === '') return undefined;
  return fiches.find((r) => texte(r[cleCode]) === v) ?? fiches.find((r) => libellePrincipal(r) === v);
}

/** The designation of a referenced record; a value that names none is shown as is. */
export function designationReference(valeur: unknown, references: readonly Fiche[], cleCode: string): string {
  const trouvee = trouverReference(references, valeur, cleCode);
  return trouvee ? libellePrincipal(trouvee) || texte(valeur) : texte(valeur);
}

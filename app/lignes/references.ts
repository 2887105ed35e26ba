import type { DefinitionModule, Fiche } from '../definitions/types';

const texte = (v: unknown): string => (v === undefined || v === null ? '' : String(v).trim());

/**
 * The record a reference value names: a reference holds either the record's code (its first field:
 * examples, CSV, packages) or its designation (chosen in a form). The code is tried first.
 */
export function trouverReference<T extends Fiche>(
  module: Pick<DefinitionModule, 'champs' | 'champDesignation'>,
  fiches: readonly T[],
  valeur: unknown,
): T | undefined {
  const cherche = texte(valeur);
  if (cherche === '') return undefined;
  const code = module.champs[0]?.cle;
  const parCode = code ? fiches.find((f) => texte(f[code]) === cherche) : undefined;
  if (parCode) return parCode;
  const nom = module.champDesignation;
  return nom ? fiches.find((f) => texte(f[nom]) === cherche) : undefined;
}

/** The designation printed for a reference: the named record's, else the value as stored. */
export function designationReference(
  module: Pick<DefinitionModule, 'champs' | 'champDesignation'> | undefined,
  fiches: readonly Fiche[],
  valeur: unknown,
): string {
  const cible = module ? trouverReference(module, fiches, valeur) : undefined;
  const nom = module?.champDesignation;
  return cible && nom && texte(cible[nom]) !== '' ? texte(cible[nom]) : texte(valeur);
}

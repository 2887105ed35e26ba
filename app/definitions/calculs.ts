import type { DefinitionModule, Fiche } from './types';

/**
 * Evaluates the module's computed fields on a copy of the record, in declaration order,
 * each result stored before the next is evaluated.
 */
export function calculerChamps<T extends Fiche>(module: DefinitionModule, fiche: T): T {
  const copie: Fiche = { ...fiche };
  for (const champ of module.champs) {
    if (champ.type === 'calcule' && champ.calcule) copie[champ.cle] = champ.calcule(copie);
  }
  return copie as T;
}

/**
 * Records read for display: one written before a computed field existed gets its missing values
 * computed (the stored record is left as it is); the others are returned as they are.
 */
export function completerCalcules(module: DefinitionModule, fiches: Fiche[]): Fiche[] {
  const calcules = module.champs.filter((c) => c.type === 'calcule' && c.calcule);
  if (calcules.length === 0) return fiches;
  return fiches.map((f) => (calcules.some((c) => f[c.cle] === undefined) ? calculerChamps(module, f) : f));
}

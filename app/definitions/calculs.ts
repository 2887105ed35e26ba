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

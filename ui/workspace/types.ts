/** The module definition as the workspace reads it; pure rules take only the parts they use. */
import type { DefinitionChamp, DefinitionModule } from '../../app/definitions';

export type { Fiche, TypeChamp } from '../../app/definitions';
export type ChampModule = DefinitionChamp;
export type ModuleEspace = DefinitionModule;

export type SensTri = 'asc' | 'desc';
export type Vue = 'liste' | 'formulaire' | 'fiche';

export function champDe(module: Pick<ModuleEspace, 'champs'>, cle: string): ChampModule | undefined {
  return module.champs.find((c) => c.cle === cle);
}

/** The module's status field: the first field of type statut. */
export function champStatut(module: Pick<ModuleEspace, 'champs'>): ChampModule | undefined {
  return module.champs.find((c) => c.type === 'statut');
}

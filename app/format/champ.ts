import type { DefinitionChamp, TypeChamp } from '../definitions';

export type { TypeChamp };

/** The part of a field definition that rendering and formatting read. */
export type ChampRendu = Pick<DefinitionChamp, 'cle' | 'libelle' | 'type' | 'obligatoire' | 'court' | 'options' | 'reference'>;

/** Currency label shown when the organisation profile names none. */
export const DEVISE_PAR_DEFAUT = 'FCFA';

export { APPLICATION, type IdentiteApplication } from './identite';
export { MODULES, TABLES_MODULES, moduleParId, moduleParTable, estTableModule } from './modules';
export { calculerChamps, completerCalcules } from './calculs';
export { aujourdhui, numerotationCode } from './generateurs';
export { nombre, positif } from './nombres';
export { STATUT_ANNULE } from './indicateurs';
export type {
  DefinitionChamp,
  DefinitionDocument,
  DefinitionIndicateur,
  DefinitionModule,
  Fiche,
  TriDefaut,
  TypeChamp,
} from './types';

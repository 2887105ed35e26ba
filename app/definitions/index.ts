export { APPLICATION, type IdentiteApplication } from './identite';
export { MODULES, TABLES_MODULES, moduleParId, moduleParTable, estTableModule } from './modules';
export { calculerChamps } from './calculs';
export { aujourdhui, numerotationCode } from './generateurs';
export { nombre, positif } from './nombres';
export { STATUT_ANNULE } from './indicateurs';
export type {
  DefinitionChamp,
  DefinitionDocument,
  DefinitionIndicateur,
  DefinitionLignes,
  DefinitionModule,
  DefinitionMouvement,
  DefinitionStockSuivi,
  TitreParStatut,
  Fiche,
  TriDefaut,
  TypeChamp,
} from './types';

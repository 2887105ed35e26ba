export { APPLICATION, type IdentiteApplication } from './identite';
export { MODULES, TABLES_MODULES, moduleParId, moduleParTable, estTableModule } from './modules';
export { calculerChamps, completerCalcules } from './calculs';
export { aujourdhui, numerotationCode } from './generateurs';
export { nombre, positif } from './nombres';
export { STATUT_ANNULE } from './indicateurs';
export { STATUT_DEVIS } from './module2-ventes';
export type {
  DefinitionChamp,
  DefinitionDocument,
  DefinitionIndicateur,
  DefinitionLignes,
  DefinitionModule,
  DefinitionMouvement,
  DefinitionStockSuivi,
  DocumentSelonStatut,
  Fiche,
  TriDefaut,
  TypeChamp,
} from './types';

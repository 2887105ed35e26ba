/** The generic module workspace: list, form, record sheet and CSV, for every module. */
export { EspaceModule, type ProprietesEspaceModule } from './EspaceModule';
export { accesLocal, accesMemoire, accesMiroir, type SourceMiroir, type AccesDonnees, type ResultatEnregistrement, type ResultatSuppression } from './services/acces';
export type { OperationsHote } from './services/hote';
export type { Vue } from './types';

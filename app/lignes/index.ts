/** Documents of several articles (lines sharing a number) and the stock that follows them: pure rules. */
export { trouverReference, designationReference } from './references';
export { repartirPaiement } from './paiement';
export {
  numeroDocument,
  lignesDocument,
  champsPartages,
  totauxDocument,
  comparerLignes,
  lignesDuNumero,
  statutTransformation,
  type TotauxDocument,
} from './document';
export {
  stockDeLigne,
  effetLigne,
  mouvementsChangement,
  statutZone,
  stockApresMouvement,
  causeMouvement,
  mouvementsDuStock,
  type MouvementStock,
  type EffetStock,
  type ModulesMouvement,
  type TablesMouvement,
} from './mouvements';

/** Where a collaborator's document line names the lot (the document) it belongs to; the owner's store never keeps it. */
export const CLE_LOT_DOCUMENT = 'lot_document';

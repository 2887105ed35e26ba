/** The record store and audit journal: every other module imports them from here. */
export { base, ouvrirBase, fermerBase, supprimerBase, BaseFerrolia, type Durabilite } from './base';
export { NOM_BASE, nomBase, indexModule, schemaVersion1 } from './schema';
export { ErreurStockage } from './erreurs';
export { nouvelUuid } from './uuid';
export {
  CLES_ENVELOPPE,
  type CompteStocke,
  type EnregistrementCle,
  type Enveloppe,
  type FicheStockee,
  type ProgressionLue,
  type ProgressionStockee,
  type ResultatRestauration,
  type Tombstone,
} from './types';
export { enregistrerFiche, supprimerFiches, type OptionsEnregistrement } from './fiches';
export {
  enregistrerEnsemble,
  cloturerJournee,
  lireClotures,
  lireJournalDepuis,
  DonneesChangees,
  JourneeDejaCloturee,
  type DemandeCloture,
  type EcritureEnsemble,
} from './ensemble';
export {
  enregistrerDocument,
  ConflitVersion,
  type ChangementDocument,
  type LigneAEnregistrer,
  type LigneASupprimer,
  type OptionsDocument,
} from './documents';
export { enregistrerFichesGroupees, type BilanGroupe } from './enregistrementGroupe';
export { versionEnregistrement } from './enveloppe';
export { lireProgressions, soumettreEvaluation } from './formation';
export {
  lireTombstones,
  fusionnerTombstones,
  appliquerTombstones,
  fusionnerListes,
  suppressionApplicable,
  versionSupprimee,
  CLE_TOMBSTONES,
  TAILLE_MAX_TOMBSTONES,
} from './tombstones';
export { genererExemples, effacerExemples } from './exemples';
export { CLE_INSTALLATION, identifiantInstallation } from './installation';
export { invaliderTable, viderCache } from './cache';
export { restaurerTables } from './restauration';
export {
  importerPaquet,
  resoudreConflit,
  resoudreSuppression,
  type BilanImport,
  type ContenuPaquet,
  type Fusion,
  type IssueFusion,
  type IssueResolution,
  type ReglesImport,
} from './synchronisation';
export { champsCompares, champsDifferents, memeFiche, versionNormalisee } from './versions';
export {
  lireFiche,
  lireTable,
  lireTablePartagee,
  prechaufferTables,
  ecrireFiche,
  lireComptes,
  lireCompte,
  ecrireCompte,
  lireParametre,
  ecrireParametre,
  lireMeta,
  ecrireMeta,
} from './lectures';
export { CLE_ANCRE_JOURNAL } from './ancre-journal';
export { ajouterJournal, verifierJournal, lireJournalRecent, auteursCibles, TAILLE_JOURNAL_RECENT } from './journal';
export {
  ACTIONS_JOURNAL,
  HASH_INITIAL,
  empreinteEntree,
  horlogeReculee,
  verifierChaine,
  verifierChaineParTranches,
  ecartAncre,
  type AncreJournal,
  type ActionJournal,
  type EntreeJournal,
  type ResultatVerification,
} from './journal-chaine';

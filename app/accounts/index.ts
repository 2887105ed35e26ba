export { genererSel, hacherSecret, ITERATIONS_PBKDF2 } from './secret';
export { type CodeRole, type Permissions, permissionsRole, libelleRole, ROLES_COLLABORATEUR, MESSAGES_REFUS } from './roles';
export { type Compte, normaliserIdentifiant, trouverCompte, enOrdreDeCle } from './compte';
export {
  type ProfilOrganisation,
  type ChoixPays,
  type SaisieStructure,
  CLE_PROFIL,
  PROFIL_DEFAUT,
  profilAvecDefauts,
  construireProfilInstallation,
} from './profil';
export { filtrerPin, estPinComplet } from './pin';
export { MESSAGES_CONNEXION, type ResultatConnexion, verifierConnexion, type ChampCompte, champCompte } from './connexion';
export {
  CLE_SESSION,
  lireSessionUid,
  ecrireSessionUid,
  effacerSessionUid,
  RAISON_DEMARRAGE,
  type DecisionDemarrage,
  decisionDemarrage,
} from './session';
export {
  DELAI_VERROUILLAGE_MS,
  INTERVALLE_VERIFICATION_MS,
  RAISONS_VERROUILLAGE,
  RAISON_PAR_DEFAUT,
  type Horloge,
  horlogeSysteme,
  HorlogeActivite,
  type SourceEvenements,
  sourceDocument,
  surveillerSession,
} from './verrouillage';
export {
  CLE_BROUILLON,
  type BrouillonInstallation,
  BROUILLON_INITIAL,
  lireBrouillon,
  ecrireBrouillon,
  effacerBrouillon,
} from './brouillon';
export {
  MESSAGES_INSTALLATION,
  verifierSaisieInstallation,
  type DepotInstallation,
  type DemandeProprietaire,
  creerProprietaire,
} from './proprietaire';
export { lireComptesInstallation, lireProfil, depotInstallation } from './depot';

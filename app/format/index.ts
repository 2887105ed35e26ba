/**
 * The rules every screen formats and reads values by: date text, amounts and numbers, field labels
 * and form layout, status colours, countries, the phone profile. Plain functions over plain data;
 * lists, forms, documents, CSV, settings and the team screen all go through here.
 */
export type { ChampRendu, TypeChamp } from './champ';
export { DEVISE_PAR_DEFAUT } from './champ';
export * from './dates';
export { enNombre, formaterMontant, formaterNombre, afficherNombre, analyserNombre, erreurNombre } from './nombres';
export {
  BORNE_NOMBRE,
  champHorsBornes,
  lireNombreSaisi,
  messageHorsBornes,
  motifRefus,
  nombreAdmis,
  type LectureNombre,
  type RefusNombre,
} from './saisieNombre';
export { estArgentAffichage, estArgentCompact, estArgentLibelle } from './argent';
export { texteValeur, texteChamp } from './affichage';
export { capitaliser, largeurEm, libelleChamp, estCleTelephone, TELEPHONE_EXEMPLE, type LibelleChamp } from './libelles';
export {
  colonnesEtroites,
  dispositionFormulaire,
  pourcentagesLigne,
  profilChamp,
  type ColonneEtroite,
  type DispositionChamp,
  type ProfilLargeur,
} from './disposition';
export { couleurStatut, teinteStatut, COULEURS_STATUT, type CouleurStatut } from './statuts';
export { libellePrincipal } from './libellePrincipal';
export { PAYS, CODE_PAYS_PAR_DEFAUT, trouverPays, libellePays, choixPays, type Pays } from './pays';
export { estProfilTelephone, elementOuvreClavier, estClavierOuvert, LARGEUR_ETROITE, type MesureFenetre } from './profilTelephone';
export { nombreEnLettres, montantEnLettres, deviseEnLettres, NOMBRE_MAX_EN_LETTRES } from './nombresEnLettres';

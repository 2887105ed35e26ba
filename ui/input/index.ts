/**
 * Data entry: the one place for date text, amounts, number boxes, field labels and layout, status
 * colours and countries. Lists, forms, documents, CSV and settings all format through here.
 */
export type { ChampRendu, TypeChamp } from './champ';
export { DEVISE_PAR_DEFAUT } from './champ';
export * from './dates';
export { enNombre, formaterMontant, formaterNombre, afficherNombre, analyserNombre, erreurNombre } from './nombres';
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
export { ajusterTexte, type ElementAjustable } from './ajusterTexte';
export {
  EVENEMENT_FERMER_CALENDRIER,
  calendrierOuvert,
  demanderFermetureCalendrier,
} from './fermetureCalendrier';
export { Icone, NOMS_ICONES } from './Icone';
export { BadgeStatut } from './BadgeStatut';
export { BlocChamp, type PlaceChamp } from './BlocChamp';
export { ChampDate, type ChampDateProps } from './ChampDate';
export { ChampSaisie, type ChampSaisieProps } from './ChampSaisie';
export { OptionsPays } from './OptionsPays';
export { useFocusDialogue } from './useFocusDialogue';

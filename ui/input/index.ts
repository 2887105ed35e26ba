/**
 * Data entry widgets: the field blocks, the date field with its calendar, the status badge and the
 * country choices. The rules they format and read values by live in `app/format/`.
 */
export {
  EVENEMENT_FERMER_CALENDRIER,
  calendrierOuvert,
  demanderFermetureCalendrier,
} from './fermetureCalendrier';
export { BadgeStatut } from './BadgeStatut';
export { BlocChamp, type PlaceChamp } from './BlocChamp';
export { ChampDate, type ChampDateProps } from './ChampDate';
export { ChampSaisie, type ChampSaisieProps } from './ChampSaisie';
export { OptionsPays } from './OptionsPays';

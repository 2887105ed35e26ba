/** Every change to the engine, in the order the build applies them (each file says why it exists). */
import type { Changement } from '../changement';
import { BROTLI_AU_PREMIER_USAGE } from './brotli-au-premier-usage';
import { COMPRESSION_RAPIDE } from './compression-rapide';
import { DECOUPE_DES_MOTS } from './decoupe-des-mots';
import { ETAT_DE_DESSIN } from './etat-de-dessin';
import { FLUX_EN_TEXTE } from './flux-en-texte';
import { LOCALE_TABLEAUX } from './locale-tableaux';
import { MISE_EN_FORME_GARDEE } from './mise-en-forme-gardee';
import { MODULES_A_LA_DEMANDE } from './modules-a-la-demande';
import { OBJET_TEXTE_PARTAGE } from './objet-texte-partage';
import { POLICES_LUES_UNE_FOIS } from './polices-lues-une-fois';
import { STYLE_DES_MOTS } from './style-des-mots';
import { TEXTES_MESURES_GARDES } from './textes-mesures-gardes';

export { MODULES_MOTEUR } from './modules-a-la-demande';

export const CHANGEMENTS: readonly Changement[] = [
  ETAT_DE_DESSIN,
  OBJET_TEXTE_PARTAGE,
  STYLE_DES_MOTS,
  DECOUPE_DES_MOTS,
  FLUX_EN_TEXTE,
  COMPRESSION_RAPIDE,
  POLICES_LUES_UNE_FOIS,
  MISE_EN_FORME_GARDEE,
  LOCALE_TABLEAUX,
  TEXTES_MESURES_GARDES,
  BROTLI_AU_PREMIER_USAGE,
  // Last: it counts the module wrappers of the whole file.
  MODULES_A_LA_DEMANDE,
];

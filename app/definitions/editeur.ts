// The publisher's identity is imported from its own file: the start-up code never needs it.

import { CONFIGURATION_HOTE } from './configuration';
import { APPLICATION } from './identite';

/** A picture of the publisher shipped with the page, with its drawn size in pixels. */
export interface ImageEditeur {
  /** Path from the page's folder. */
  chemin: string;
  largeur: number;
  hauteur: number;
}

/**
 * Who issues the training titles and answers support: fixed values of the application, not user
 * settings. The pictures are drawn for this application (sources beside them as SVG).
 */
export const EDITEUR = Object.freeze({
  nom: 'ZELVAR',
  produit: APPLICATION.nom,
  version: APPLICATION.version,
  devise: 'Logiciels métier hors ligne',
  /** The support number reachable by WhatsApp, as shown: "+" and the configured digits. */
  telephone: `+${CONFIGURATION_HOTE.numeroWhatsAppEditeur}`,
  siteWeb: 'https://www.zelvar.example',
  villeSignature: 'Brazzaville',
  signataireTitre: 'Directeur de la formation',
  signataireNom: 'Aurélien Bakala',
  logo: Object.freeze<ImageEditeur>({ chemin: 'medias/editeur/logo-editeur.png', largeur: 292, hauteur: 147 }),
  signature: Object.freeze<ImageEditeur>({ chemin: 'medias/editeur/signature-editeur.png', largeur: 460, hauteur: 356 }),
  cachet: Object.freeze<ImageEditeur>({ chemin: 'medias/editeur/cachet-editeur.png', largeur: 440, hauteur: 442 }),
});

export type Editeur = typeof EDITEUR;

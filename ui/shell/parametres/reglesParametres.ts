import type { ProfilOrganisation } from '../../../app/accounts';
import { verifierImage } from '../../../documents/images';
import { choixPays } from '../../../app/format/pays';

export const MESSAGES_PARAMETRES = Object.freeze({
  enregistre: 'Identité et préférences documentaires enregistrées.',
  visuelImporte: 'Visuel importé et activé pour vos documents A4.',
  imageIllisible: 'Impossible de charger ce fichier image.',
  imageTropLourde: 'Image trop volumineuse : 5 Mo au maximum.',
  manuscrit: 'Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.',
  exemplesCrees: (n: number) => `${n} exemples créés.`,
  exemplesSupprimes: (n: number) => `${n} exemples supprimés (vos fiches réelles sont préservées).`,
});

/** Imported images travel inside the profile (store, backups, LAN snapshots): keep them reasonably small. */
export const TAILLE_MAX_IMAGE = 5 * 1024 * 1024;
export const TYPES_IMAGE = 'image/png,image/jpeg,image/webp';

type ProprieteImage = 'logoDataUrl' | 'signatureDataUrl' | 'cachetDataUrl';
type DrapeauImage = 'afficherLogo' | 'apposerSignature' | 'apposerCachet';

export interface Visuel {
  cle: 'logo' | 'signature' | 'cachet';
  propriete: ProprieteImage;
  drapeau: DrapeauImage;
  bouton: string;
  caseACocher: string;
  largeurMaxVignette: number;
}

export const VISUELS: readonly Visuel[] = Object.freeze([
  { cle: 'logo', propriete: 'logoDataUrl', drapeau: 'afficherLogo', bouton: 'Importer mon logo', caseACocher: 'Afficher mon logo sur les PDF', largeurMaxVignette: 80 },
  { cle: 'signature', propriete: 'signatureDataUrl', drapeau: 'apposerSignature', bouton: 'Importer ma signature', caseACocher: 'Apposer ma signature', largeurMaxVignette: 80 },
  { cle: 'cachet', propriete: 'cachetDataUrl', drapeau: 'apposerCachet', bouton: 'Importer mon cachet', caseACocher: 'Apposer mon cachet', largeurMaxVignette: 44 },
]);

/** Choosing a country rewrites the currency and the mentions, replacing mentions typed before. */
export function avecPays(profil: ProfilOrganisation, code: string): ProfilOrganisation {
  return { ...profil, ...choixPays(code) };
}

/** Refuses before reading what cannot be one of the accepted images; null when the file may be read. */
export function refusFichierImage(fichier: { type: string; size: number }): string | null {
  if (fichier.size <= 0) return MESSAGES_PARAMETRES.imageIllisible;
  if (!TYPES_IMAGE.split(',').includes(fichier.type)) return MESSAGES_PARAMETRES.imageIllisible;
  if (fichier.size > TAILLE_MAX_IMAGE) return MESSAGES_PARAMETRES.imageTropLourde;
  return null;
}

/** Only a PNG, JPEG or WebP data URL whose bytes are of that type is ever stored (the documents' own check). */
export function estDataUrlImage(texte: unknown): texte is string {
  return verifierImage(texte) !== null;
}

export function avecVisuel(profil: ProfilOrganisation, visuel: Visuel, dataUrl: string): ProfilOrganisation {
  return { ...profil, [visuel.propriete]: dataUrl, [visuel.drapeau]: true };
}

/** "Retour au manuscrit": signature and seal off, images kept for later. */
export function auManuscrit(profil: ProfilOrganisation): ProfilOrganisation {
  return { ...profil, apposerSignature: false, apposerCachet: false };
}

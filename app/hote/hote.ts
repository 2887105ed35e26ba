/**
 * What the page asks of the desktop host (or the Android application, or the browser when neither
 * runs it): the room's entry, one module per concern.
 */
export { estApplicationInstallee, estDansHoteBureau, invoquerHote, texteErreur, type PontAndroid, type PontHote } from './pont';
export { base64VersOctets, octetsVersBase64, texteVersBase64 } from './base64';
export {
  enregistrerContenu,
  enregistrerFichier,
  nomDossierApplication,
  TAILLE_PARTIE_ENVOI,
  type ContenuFichier,
  type ResultatEnregistrement,
} from './fichiers';
export { adresseWhatsApp, MESSAGE_WHATSAPP_OUVERT, ouvrirWhatsApp, type ResultatWhatsApp } from './whatsapp';
export { preparerImpression } from './impression';
export { imprimerTicket, listerImprimantes, type ImprimanteSysteme, type ResultatImpressionTicket } from './tickets';

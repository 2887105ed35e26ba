import { enregistrerContenu, enregistrerFichier, ouvrirWhatsApp, texteVersBase64 } from '../../../app/hote/hote';
import type { SauvegarderFichier } from '../../../documents';
import type { EnregistrerFichier } from './csv';

/** What the workspace asks of the host: saving a file (Base64 or a Blob), opening WhatsApp, Base64 of a text. */
export interface OperationsHote {
  enregistrerFichier: EnregistrerFichier;
  /** The same saving for a file already held as a Blob (the PDF documents). */
  enregistrerContenu: SauvegarderFichier;
  ouvrirWhatsApp: (message: string) => Promise<{ ok: boolean; message: string }>;
  texteEnBase64: (texte: string) => string;
}

/** The page-side host wrappers; tests and the benchmark hand in their own. */
export const HOTE_PAR_DEFAUT: OperationsHote = {
  enregistrerFichier,
  enregistrerContenu,
  ouvrirWhatsApp: (message) => ouvrirWhatsApp(message),
  texteEnBase64: texteVersBase64,
};

import { enregistrerFichier, ouvrirWhatsApp, texteVersBase64 } from '../../../app/hote/hote';
import type { EnregistrerFichier } from './csv';

/** What the workspace asks of the host: saving a file, opening WhatsApp, Base64 of a text. */
export interface OperationsHote {
  enregistrerFichier: EnregistrerFichier;
  ouvrirWhatsApp: (message: string) => Promise<{ ok: boolean; message: string }>;
  texteEnBase64: (texte: string) => string;
}

/** The page-side host wrappers; tests and the benchmark hand in their own. */
export const HOTE_PAR_DEFAUT: OperationsHote = {
  enregistrerFichier,
  ouvrirWhatsApp: (message) => ouvrirWhatsApp(message),
  texteEnBase64: texteVersBase64,
};

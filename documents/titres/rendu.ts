/** A title's PDF through the documents' one engine (its worker, its font choice). */
import { pdfEnBase64, rendrePdf } from '../pdf/rendu';
import type { DemandeTitre } from './demande';
import type { ImagesTitre } from './description';

/** Base64 of the PDF file; a failure of the engine rejects with its message. */
export async function rendreTitrePdf(demande: DemandeTitre, images: ImagesTitre): Promise<string> {
  const resultat = await rendrePdf({ titre: demande, images });
  if (!resultat.ok) throw new Error(resultat.message);
  return pdfEnBase64(resultat.pdf);
}

/** A title's PDF through the documents' one engine (its worker, its font choice). */
import { rendrePdf } from '../pdf/rendu';
import type { DemandeTitre } from './demande';
import type { ImagesTitre } from './description';

/** The PDF file; a failure of the engine rejects with its message. */
export async function rendreTitrePdf(demande: DemandeTitre, images: ImagesTitre): Promise<Blob> {
  const resultat = await rendrePdf({ titre: demande, images });
  if (!resultat.ok) throw new Error(resultat.message);
  return resultat.pdf;
}

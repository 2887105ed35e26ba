/**
 * Where a title's description becomes PDF bytes. Titles render through the documents' one PDF
 * engine; until that engine is plugged in here, this seam loads the library itself, lazily and once.
 */
import type { DescriptionTitre } from './description';

interface MoteurPdf {
  createPdf(description: unknown): { getBase64(rappel: (base64: string) => void): void };
}

let moteur: Promise<MoteurPdf> | null = null;

function chargerMoteur(): Promise<MoteurPdf> {
  moteur ??= Promise.all([import('pdfmake/build/pdfmake'), import('pdfmake/build/vfs_fonts')]).then(([m, f]) => {
    const pdfMake = ((m as { default?: unknown }).default ?? m) as MoteurPdf & { vfs?: unknown };
    pdfMake.vfs = (f as { default?: unknown }).default ?? f;
    return pdfMake;
  });
  moteur.catch(() => {
    moteur = null;
  });
  return moteur;
}

/** The font family every title uses, as the documents choose it. */
export const POLICE_TITRE = 'Roboto';

/** Base64 of the PDF file; a failure of the library rejects. */
export async function rendreTitrePdf(description: DescriptionTitre): Promise<string> {
  const pdfMake = await chargerMoteur();
  return new Promise<string>((resolve, reject) => {
    try {
      pdfMake.createPdf(description).getBase64(resolve);
    } catch (erreur) {
      reject(erreur);
    }
  });
}

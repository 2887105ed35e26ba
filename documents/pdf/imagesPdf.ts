/**
 * Images of a PDF, prepared where the engine runs: the engine reads only PNG and JPEG (a WebP
 * logo would fail every document), so each checked image is drawn again as a PNG no larger than
 * three pixels per point of its box. One that cannot be decoded counts as absent.
 */
import { octetsVersBase64 } from '../../app/hote/hote';
import { verifierImage } from '../images';
import type { ImagesDocument } from './description';

/** Boxes of the three images in the document, in points. */
export const BOITES_IMAGES: Readonly<Record<keyof ImagesDocument, [number, number]>> = Object.freeze({
  logo: [96, 54],
  signature: [105, 64],
  cachet: [72, 72],
});

const PIXELS_PAR_POINT = 3;

export function tailleReduite(largeur: number, hauteur: number, boite: [number, number]): [number, number] {
  const echelle = Math.min(1, (boite[0] * PIXELS_PAR_POINT) / largeur, (boite[1] * PIXELS_PAR_POINT) / hauteur);
  return [Math.max(1, Math.round(largeur * echelle)), Math.max(1, Math.round(hauteur * echelle))];
}

function octetsDataUrl(dataUrl: string): Uint8Array<ArrayBuffer> {
  const binaire = atob(dataUrl.slice(dataUrl.indexOf(',') + 1));
  const octets = new Uint8Array(binaire.length);
  for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i);
  return octets;
}

/** The image as a PNG data URL scaled down to its box; empty when it is not a usable image. */
export async function enPngReduit(dataUrl: unknown, boite: [number, number]): Promise<string> {
  const verifiee = verifierImage(dataUrl);
  if (!verifiee) return '';
  try {
    const octets = octetsDataUrl(dataUrl as string);
    const bitmap = await createImageBitmap(new Blob([octets], { type: `image/${verifiee.type}` }));
    const [l, h] = tailleReduite(bitmap.width, bitmap.height, boite);
    const toile = new OffscreenCanvas(l, h);
    const ctx = toile.getContext('2d');
    if (!ctx) return '';
    ctx.drawImage(bitmap, 0, 0, l, h);
    bitmap.close();
    const png = await toile.convertToBlob({ type: 'image/png' });
    return `data:image/png;base64,${octetsVersBase64(new Uint8Array(await png.arrayBuffer()))}`;
  } catch {
    return '';
  }
}

/** The profile's logo, signature and seal, each prepared or absent. */
export async function preparerImages(structure: { logoDataUrl?: unknown; signatureDataUrl?: unknown; cachetDataUrl?: unknown }): Promise<ImagesDocument> {
  const [logo, signature, cachet] = await Promise.all([
    enPngReduit(structure.logoDataUrl, BOITES_IMAGES.logo),
    enPngReduit(structure.signatureDataUrl, BOITES_IMAGES.signature),
    enPngReduit(structure.cachetDataUrl, BOITES_IMAGES.cachet),
  ]);
  return { logo: logo || undefined, signature: signature || undefined, cachet: cachet || undefined };
}

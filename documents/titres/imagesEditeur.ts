import { EDITEUR, type ImageEditeur } from '../../app/definitions';
import { octetsVersBase64 } from '../../app/hote/hote';
import type { ImagesTitre } from './description';

const SIGNATURE_PNG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

/** True when the bytes are a PNG of the given size (signature and IHDR header checked). */
export function estPngDeTaille(octets: Uint8Array, largeur: number, hauteur: number): boolean {
  if (octets.length < 24 || SIGNATURE_PNG.some((b, i) => octets[i] !== b)) return false;
  const vue = new DataView(octets.buffer, octets.byteOffset, octets.byteLength);
  const entete = String.fromCharCode(octets[12], octets[13], octets[14], octets[15]);
  return entete === 'IHDR' && vue.getUint32(16) === largeur && vue.getUint32(20) === hauteur;
}

async function chargerImage(image: ImageEditeur): Promise<string> {
  let octets: Uint8Array;
  try {
    const reponse = await fetch(image.chemin);
    if (!reponse.ok) throw new Error(String(reponse.status));
    octets = new Uint8Array(await reponse.arrayBuffer());
  } catch {
    throw new Error(`image de l'éditeur introuvable (${image.chemin})`);
  }
  if (!estPngDeTaille(octets, image.largeur, image.hauteur)) {
    throw new Error(`image de l'éditeur illisible (${image.chemin})`);
  }
  return `data:image/png;base64,${octetsVersBase64(octets)}`;
}

let chargees: Promise<ImagesTitre> | null = null;

/** The publisher's three pictures as data URLs, read from the page's files once; a failed read is tried again next time. */
export function imagesEditeur(): Promise<ImagesTitre> {
  chargees ??= Promise.all([chargerImage(EDITEUR.logo), chargerImage(EDITEUR.signature), chargerImage(EDITEUR.cachet)]).then(
    ([logo, signature, cachet]) => ({ logo, signature, cachet }),
  );
  chargees.catch(() => {
    chargees = null;
  });
  return chargees;
}

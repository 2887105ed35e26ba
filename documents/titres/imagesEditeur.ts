import { EDITEUR, type ImageEditeur } from '../../app/definitions/editeur';
import { octetsVersBase64 } from '../../app/hote/hote';
import { verifierImage } from '../images';
import type { ImagesTitre } from './description';

/** A picture of the page's own files as a data URL, refused unless it is the PNG of the expected size. */
async function chargerImage(image: ImageEditeur): Promise<string> {
  let dataUrl: string;
  try {
    const reponse = await fetch(image.chemin);
    if (!reponse.ok) throw new Error(String(reponse.status));
    dataUrl = `data:image/png;base64,${octetsVersBase64(new Uint8Array(await reponse.arrayBuffer()))}`;
  } catch {
    throw new Error(`image de l'éditeur introuvable (${image.chemin})`);
  }
  const verifiee = verifierImage(dataUrl);
  if (verifiee?.type !== 'png' || verifiee.largeur !== image.largeur || verifiee.hauteur !== image.hauteur) {
    throw new Error(`image de l'éditeur illisible (${image.chemin})`);
  }
  return dataUrl;
}

/**
 * The publisher's three pictures as data URLs, read from the page's files at each title: a picture
 * found damaged once is read again on the next try rather than kept.
 */
export async function imagesEditeur(): Promise<ImagesTitre> {
  const [logo, signature, cachet] = await Promise.all([chargerImage(EDITEUR.logo), chargerImage(EDITEUR.signature), chargerImage(EDITEUR.cachet)]);
  return { logo, signature, cachet };
}

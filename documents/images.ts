/**
 * The one check of images put into documents and settings. A profile may come from a restored
 * backup or a sync package unchecked: only a PNG, JPEG or WebP data URL whose bytes are of its
 * stated type and give a non-zero size is used; anything else counts as absent. That keeps a
 * quote from escaping an HTML attribute and any address from being fetched.
 */

export type TypeImage = 'png' | 'jpeg' | 'webp';

export interface ImageVerifiee {
  type: TypeImage;
  largeur: number;
  hauteur: number;
}

const FORME = /^data:image\/(png|jpeg|webp);base64,([A-Za-z0-9+/]+={0,2})$/;

function octets(base64: string, limite?: number): Uint8Array | null {
  // Four Base64 characters give three bytes: decode only the head when the header is enough.
  const morceau = limite === undefined ? base64 : base64.slice(0, Math.ceil(limite / 3) * 4);
  try {
    const binaire = atob(morceau);
    const sortie = new Uint8Array(binaire.length);
    for (let i = 0; i < binaire.length; i++) sortie[i] = binaire.charCodeAt(i);
    return sortie;
  } catch {
    return null;
  }
}

const be16 = (o: Uint8Array, i: number) => (o[i] << 8) | o[i + 1];
const be32 = (o: Uint8Array, i: number) => ((o[i] << 24) >>> 0) + ((o[i + 1] << 16) | (o[i + 2] << 8) | o[i + 3]);
const le16 = (o: Uint8Array, i: number) => o[i] | (o[i + 1] << 8);
const le24 = (o: Uint8Array, i: number) => o[i] | (o[i + 1] << 8) | (o[i + 2] << 16);

function taillePng(o: Uint8Array): [number, number] | null {
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  if (o.length < 24 || signature.some((b, i) => o[i] !== b)) return null;
  if (String.fromCharCode(o[12], o[13], o[14], o[15]) !== 'IHDR') return null;
  return [be32(o, 16), be32(o, 20)];
}

function tailleJpeg(o: Uint8Array): [number, number] | null {
  if (o.length < 4 || o[0] !== 0xff || o[1] !== 0xd8) return null;
  let i = 2;
  while (i + 9 < o.length) {
    if (o[i] !== 0xff) return null;
    const marqueur = o[i + 1];
    if (marqueur === 0xff) {
      i++;
      continue;
    }
    if (marqueur === 0xd8 || marqueur === 0x01 || (marqueur >= 0xd0 && marqueur <= 0xd7)) {
      i += 2;
      continue;
    }
    // Start of frame (baseline, progressive, …), not DHT (C4), JPG (C8) or DAC (CC).
    if (marqueur >= 0xc0 && marqueur <= 0xcf && marqueur !== 0xc4 && marqueur !== 0xc8 && marqueur !== 0xcc) {
      return [be16(o, i + 7), be16(o, i + 5)];
    }
    i += 2 + be16(o, i + 2);
  }
  return null;
}

function tailleWebp(o: Uint8Array): [number, number] | null {
  if (o.length < 30) return null;
  if (String.fromCharCode(...o.subarray(0, 4)) !== 'RIFF' || String.fromCharCode(...o.subarray(8, 12)) !== 'WEBP') return null;
  const bloc = String.fromCharCode(...o.subarray(12, 16));
  if (bloc === 'VP8 ') {
    if (o[23] !== 0x9d || o[24] !== 0x01 || o[25] !== 0x2a) return null;
    return [le16(o, 26) & 0x3fff, le16(o, 28) & 0x3fff];
  }
  if (bloc === 'VP8L') {
    if (o[20] !== 0x2f) return null;
    const b = o.subarray(21, 25);
    return [1 + (((b[1] & 0x3f) << 8) | b[0]), 1 + (((b[3] & 0x0f) << 10) | (b[2] << 2) | ((b[1] & 0xc0) >> 6))];
  }
  if (bloc === 'VP8X') return [1 + le24(o, 24), 1 + le24(o, 27)];
  return null;
}

/** The image's type and size when the data URL is one of the accepted images, else null. */
export function verifierImage(dataUrl: unknown): ImageVerifiee | null {
  if (typeof dataUrl !== 'string') return null;
  const m = FORME.exec(dataUrl);
  if (!m) return null;
  const type = m[1] as TypeImage;
  const o = octets(m[2], type === 'jpeg' ? undefined : 64);
  if (!o) return null;
  const taille = type === 'png' ? taillePng(o) : type === 'jpeg' ? tailleJpeg(o) : tailleWebp(o);
  if (!taille || taille[0] <= 0 || taille[1] <= 0) return null;
  return { type, largeur: taille[0], hauteur: taille[1] };
}

/** The data URL itself when it passes the check, else the empty text. */
export function imageSure(dataUrl: unknown): string {
  return verifierImage(dataUrl) ? (dataUrl as string) : '';
}

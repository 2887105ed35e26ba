/**
 * Streams are compressed at deflate level 3 instead of the default 6: about 2.4 times faster to
 * compress, a fifth of a long list's rendering, for files about a tenth larger. Written without
 * compression the file is the same; compressed, its pages and text are.
 */
import type { Changement } from '../changement';

const COMPRESSION_FLUX = `        this.buffer = _zlib.default.deflateSync(this.buffer);`;

export const COMPRESSION_RAPIDE: Changement = {
  nom: 'compression rapide des flux',
  correctifs: [{ nom: 'compression rapide des flux', avant: COMPRESSION_FLUX, apres: COMPRESSION_FLUX.replace('deflateSync(this.buffer)', 'deflateSync(this.buffer, { level: 3 })') }],
  controle: { attendu: 'meme-fichier-sans-compression' },
};

/**
 * The text of an imported file. A spreadsheet saves CSV in UTF-8 (often with a byte order mark)
 * or, in a French Excel, in Windows-1252: the bytes are read as UTF-8 when they are valid UTF-8,
 * otherwise as Windows-1252, in which every byte is a character.
 */

export type EncodageCsv = 'UTF-8' | 'Windows-1252';

/** Bytes decoded per piece: small enough for a short task, large enough to cost little per call. */
export const TAILLE_MORCEAU = 256 * 1024;

/** Invalid UTF-8 met while reading a piece in UTF-8: the file is read again as Windows-1252. */
export class ErreurEncodage extends Error {}

// Windows-1252's characters for the bytes 0x80–0x9F (five of them are unassigned and stay as they
// are). Some engines (Node 20's TextDecoder among them) decode "windows-1252" as Latin-1 and give
// control characters there; a correct engine never produces these, so the repair changes nothing.
const CP1252 = '€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ';
const CONTROLES_C1 = /[\u0080-\u009F]/g;
const reparer1252 = (texte: string) => texte.replace(CONTROLES_C1, (c) => CP1252[c.charCodeAt(0) - 0x80]);

/**
 * The text of `octets` piece by piece, in order; a UTF-8 byte order mark is dropped. Reading as
 * UTF-8 throws `ErreurEncodage` at the first invalid sequence.
 */
export function* morceauxTexte(octets: Uint8Array, encodage: EncodageCsv, taille = TAILLE_MORCEAU): Generator<string> {
  const decodeur = new TextDecoder(encodage === 'UTF-8' ? 'utf-8' : 'windows-1252', { fatal: encodage === 'UTF-8' });
  for (let debut = 0; debut < octets.length; debut += taille) {
    const fin = Math.min(debut + taille, octets.length);
    let texte: string;
    try {
      texte = decodeur.decode(octets.subarray(debut, fin), { stream: fin < octets.length });
    } catch (e) {
      if (e instanceof TypeError) throw new ErreurEncodage('UTF-8 invalide');
      throw e;
    }
    yield encodage === 'UTF-8' ? texte : reparer1252(texte);
  }
}

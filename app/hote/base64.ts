/** Base64 as the host's commands carry file contents. */
import { ceder } from '../plateforme/ceder';

const TAILLE_TRANCHE = 32_768;

/** Standard Base64 of bytes; converted to characters in slices so large files fit the call stack. */
export function octetsVersBase64(octets: Uint8Array): string {
  let binaire = '';
  for (let debut = 0; debut < octets.length; debut += TAILLE_TRANCHE) {
    binaire += String.fromCharCode(...octets.subarray(debut, debut + TAILLE_TRANCHE));
  }
  return btoa(binaire);
}

/** UTF-8 text to standard Base64. */
export function texteVersBase64(texte: string): string {
  return octetsVersBase64(new TextEncoder().encode(texte));
}

const TRANCHE_BASE64 = 4 * 1_048_576; // characters: a multiple of 4, so every slice decodes alone
const ESPACE_ASCII = /[ \t\n\f\r]/;
const ESPACES_ASCII = /[ \t\n\f\r]/g;

/**
 * Standard Base64 to bytes, decoded in slices with a pause between them so that a file of tens of
 * megabytes never holds the page in one long task. Throws on a character outside the alphabet.
 */
export async function base64VersOctets(contenuBase64: string): Promise<Uint8Array> {
  const texte = ESPACE_ASCII.test(contenuBase64) ? contenuBase64.replace(ESPACES_ASCII, '') : contenuBase64;
  const morceaux: Uint8Array[] = [];
  let total = 0;
  for (let debut = 0; debut < texte.length; debut += TRANCHE_BASE64) {
    if (debut > 0) await ceder();
    const binaire = atob(texte.slice(debut, debut + TRANCHE_BASE64));
    const octets = new Uint8Array(binaire.length);
    for (let i = 0; i < binaire.length; i += 1) octets[i] = binaire.charCodeAt(i);
    morceaux.push(octets);
    total += octets.length;
  }
  if (morceaux.length === 1) return morceaux[0]!;
  const tout = new Uint8Array(total);
  let position = 0;
  for (const m of morceaux) {
    tout.set(m, position);
    position += m.length;
  }
  return tout;
}

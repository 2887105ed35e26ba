/**
 * Cutting a text into words for its widths built a two-item array for each character to compare
 * it with a space or a tab; character codes are compared instead. The words, and the file, are the same.
 */
import type { Changement } from '../changement';

const DECOUPE_MOTS = `      if (index === text.length && last < index || (needle = text.charAt(index), [' ', '\\t'].includes(needle))) {`;
const DECOUPE_MOTS_RAPIDE = `      if (index === text.length && last < index || index < text.length && (needle = text.charCodeAt(index), needle === 32 || needle === 9)) {`;

export const DECOUPE_DES_MOTS: Changement = {
  nom: 'mots découpés sans tableau par caractère',
  correctifs: [{ nom: 'mots découpés sans tableau par caractère', avant: DECOUPE_MOTS, apres: DECOUPE_MOTS_RAPIDE }],
  controle: { attendu: 'meme-fichier' },
};

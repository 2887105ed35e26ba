/**
 * The Brotli dictionary (only for WOFF2 fonts, which this application never reads) was
 * decompressed as the engine loaded, on the first document's path; it is now decompressed on first
 * use. The files are the same bytes.
 */
import type { Changement } from '../changement';

const BROTLI_CHARGEMENT = `__webpack_unused_export__ = BrotliDecompress;

BrotliDictionary.init();
`;

const BROTLI_ENTREE = `function BrotliDecompressBuffer(buffer, output_size) {
  var input = new BrotliInput(buffer);`;

export const BROTLI_AU_PREMIER_USAGE: Changement = {
  nom: 'dictionnaire Brotli au premier usage',
  correctifs: [
    { nom: 'dictionnaire Brotli au premier usage', avant: BROTLI_CHARGEMENT, apres: `__webpack_unused_export__ = BrotliDecompress;\n\nvar dictionnairePret = false;\n` },
    {
      nom: 'dictionnaire Brotli préparé',
      avant: BROTLI_ENTREE,
      apres: BROTLI_ENTREE.replace(
        '{\n',
        '{\n  // Set before the call: decompressing the dictionary comes back here.\n  if (!dictionnairePret) {\n    dictionnairePret = true;\n    BrotliDictionary.init();\n  }\n',
      ),
    },
  ],
  controle: { attendu: 'meme-fichier' },
};

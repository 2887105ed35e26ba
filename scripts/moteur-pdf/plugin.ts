/**
 * Build step: two local changes to the PDF engine's browser build (pdfmake 0.2.23, pinned), for
 * speed only; the files it writes keep the same bytes.
 *
 * - Content streams: the engine turned every drawing operator into a Buffer of its own (a string
 *   copied byte by byte through an array, then a prototype change), about a million small objects
 *   for a 10 000-row list. Operators are now kept as text and turned into bytes once per stream.
 * - The Brotli dictionary (only for WOFF2 fonts, which this application never reads) was
 *   decompressed as the engine loaded, on the first document's path; it is now decompressed on
 *   first use.
 *
 * Each change must match exactly once, or the build fails: a different engine build needs them
 * reviewed.
 */
import type { Plugin } from 'vite';

export interface Correctif {
  nom: string;
  avant: string;
  apres: string;
}

const ECRITURE_FLUX = `  _proto4.write = function write(chunk) {
    if (!Buffer.isBuffer(chunk)) {
      chunk = Buffer.from(chunk + '\\n', 'binary');
    }`;

const FIN_FLUX = `    if (this.buffer.length) {
      this.buffer = Buffer.concat(this.buffer);`;

const REFERENCE = `var PDFReference = /*#__PURE__*/function (_PDFAbstractReference) {`;

/**
 * Texts in a row become one Buffer, one byte per character as Buffer.from(…, 'binary') does (ASCII,
 * by far the usual case, through the platform's encoder); filled as a plain array, then wrapped.
 */
const OCTETS_DES_MORCEAUX = `function octetsDesMorceaux(morceaux) {
  var sortie = [];
  var textes = [];
  var vider = function () {
    if (textes.length === 0) return;
    var texte = textes.join('');
    textes = [];
    var octets = new Uint8Array(texte.length);
    if (/^[\\x00-\\x7f]*$/.test(texte)) new TextEncoder().encodeInto(texte, octets);
    else for (var i = 0; i < texte.length; i++) octets[i] = texte.charCodeAt(i) & 0xff;
    sortie.push(Buffer.from(octets.buffer, 0, octets.length));
  };
  for (var k = 0; k < morceaux.length; k++) {
    if (typeof morceaux[k] === 'string') textes.push(morceaux[k]);
    else {
      vider();
      sortie.push(morceaux[k]);
    }
  }
  vider();
  return sortie;
}
`;

const BROTLI_CHARGEMENT = `__webpack_unused_export__ = BrotliDecompress;

BrotliDictionary.init();
`;

const BROTLI_ENTREE = `function BrotliDecompressBuffer(buffer, output_size) {
  var input = new BrotliInput(buffer);`;

export const CORRECTIFS: readonly Correctif[] = [
  {
    nom: 'opérateurs gardés en texte',
    avant: ECRITURE_FLUX,
    apres: ECRITURE_FLUX.replace(`chunk = Buffer.from(chunk + '\\n', 'binary');`, `chunk = chunk + '\\n';`),
  },
  {
    nom: 'octets du flux en une fois',
    avant: FIN_FLUX,
    apres: FIN_FLUX.replace('Buffer.concat(this.buffer)', 'Buffer.concat(octetsDesMorceaux(this.buffer))'),
  },
  { nom: 'conversion des textes du flux', avant: REFERENCE, apres: `${OCTETS_DES_MORCEAUX}${REFERENCE}` },
  { nom: 'dictionnaire Brotli au premier usage', avant: BROTLI_CHARGEMENT, apres: `__webpack_unused_export__ = BrotliDecompress;\n\nvar dictionnairePret = false;\n` },
  {
    nom: 'dictionnaire Brotli préparé',
    avant: BROTLI_ENTREE,
    apres: BROTLI_ENTREE.replace(
      '{\n',
      '{\n  // Set before the call: decompressing the dictionary comes back here.\n  if (!dictionnairePret) {\n    dictionnairePret = true;\n    BrotliDictionary.init();\n  }\n',
    ),
  },
];

/** The engine's code with every change applied; throws when one does not match exactly once. */
export function corrigerMoteur(code: string, correctifs: readonly Correctif[] = CORRECTIFS): string {
  let sortie = code;
  for (const c of correctifs) {
    const morceaux = sortie.split(c.avant);
    if (morceaux.length !== 2) throw new Error(`moteur PDF : « ${c.nom} » trouvé ${morceaux.length - 1} fois au lieu d'une`);
    sortie = morceaux.join(c.apres);
  }
  return sortie;
}

const MOTEUR = /\/node_modules\/pdfmake\/build\/pdfmake\.js$/;

/** Applies the changes where the worker bundles the engine. */
export function moteurPdfAccelere(): Plugin {
  return {
    name: 'ferrolia:moteur-pdf',
    enforce: 'pre',
    transform(code, id) {
      // The engine's file itself, not the module wrappers that point at it (ids starting with \0).
      if (id.startsWith('\0') || !MOTEUR.test(id.split('?')[0])) return null;
      return { code: corrigerMoteur(code), map: null };
    },
  };
}

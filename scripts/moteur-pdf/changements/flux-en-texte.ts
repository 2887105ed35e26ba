/**
 * Content streams: the engine turned every drawing operator into a Buffer of its own (a string
 * copied byte by byte through an array, then a prototype change), about a million small objects for
 * a 10 000-row list. Operators are now kept as text and turned into bytes once per stream, one byte
 * per character as the engine did: the files are the same bytes.
 */
import type { Changement } from '../changement';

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

export const FLUX_EN_TEXTE: Changement = {
  nom: 'opérateurs des flux gardés en texte',
  correctifs: [
    { nom: 'opérateurs gardés en texte', avant: ECRITURE_FLUX, apres: ECRITURE_FLUX.replace(`chunk = Buffer.from(chunk + '\\n', 'binary');`, `chunk = chunk + '\\n';`) },
    { nom: 'octets du flux en une fois', avant: FIN_FLUX, apres: FIN_FLUX.replace('Buffer.concat(this.buffer)', 'Buffer.concat(octetsDesMorceaux(this.buffer))') },
    { nom: 'conversion des textes du flux', avant: REFERENCE, apres: `${OCTETS_DES_MORCEAUX}${REFERENCE}` },
  ],
  controle: { attendu: 'meme-fichier' },
};

/**
 * A font from the font store is decoded and read once per engine instance instead of once per
 * document: its tables and shaping rules are kept, and each document makes its own subset and
 * widths from it as before. Its glyphs are made anew for each document, as a fresh font's are: a
 * glyph keeps the characters of its first use, and one first met as a part of another (the period
 * inside a colon, E inside É, when a subset is written) would write no text in later documents.
 */
import type { Changement } from '../changement';

const OUVERTURE_POLICE = `    if (typeof src === 'string') {
      if (StandardFont.isStandardFont(src)) {
        return new StandardFont(document, src, id);
      }
      src = fs.readFileSync(src);
    }`;

/**
 * A font file of the font store, read once: keyed on the store's text for that name (a different
 * store, or another text under the same name, is read anew) and on the family asked for. What the
 * engine keeps per document (subset, widths, word layouts) lives in the document's own font object.
 */
const OUVERTURE_POLICE_LUE = `    if (typeof src === 'string') {
      if (StandardFont.isStandardFont(src)) {
        return new StandardFont(document, src, id);
      }
      var contenu = fs.dataSystem[src];
      var lues = typeof contenu === 'string' ? policesLues.get(contenu) : undefined;
      var lue = lues && lues.get(String(family));
      if (lue) {
        // A glyph is kept with the characters of its first use: a glyph first met as a part of
        // another (the period inside a colon) would write no text for this document.
        lue._glyphs = {};
        return new EmbeddedFont(document, lue, id);
      }
      src = fs.readFileSync(src);
      if (typeof contenu === 'string' && Buffer.isBuffer(src)) {
        font = _fontkit.default.create(src, family);
        if (font == null) {
          throw new Error('Not a supported font format or standard PDF font.');
        }
        if (!lues) {
          policesLues.set(contenu, lues = new Map());
        }
        lues.set(String(family), font);
        return new EmbeddedFont(document, font, id);
      }
    }`;

const FABRIQUE_POLICES = `  function PDFFontFactory() {}
  PDFFontFactory.open = function open(document, src, family, id) {`;

export const POLICES_LUES_UNE_FOIS: Changement = {
  nom: 'polices lues une fois',
  correctifs: [
    { nom: 'polices lues une fois', avant: OUVERTURE_POLICE, apres: OUVERTURE_POLICE_LUE },
    { nom: 'polices lues gardées', avant: FABRIQUE_POLICES, apres: FABRIQUE_POLICES.replace('  function PDFFontFactory() {}', '  var policesLues = new Map();\n  function PDFFontFactory() {}') },
  ],
  controle: { attendu: 'meme-fichier' },
};

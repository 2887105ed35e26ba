/**
 * A document's font keeps the width and the glyph codes of each text it measured or wrote: a long
 * list measures and writes the same dates, amounts and statuses on every row. Kept per document,
 * as its subset is.
 */
import type { Changement } from '../changement';

const ENCODAGE = `  _proto13.encode = function encode(text, features) {
    var _this$layout = this.layout(text, features),`;

/**
 * Kept per document's font, as its word layouts are (the glyph codes are the document's subset's);
 * those who read them copy before changing anything.
 */
const ENCODAGE_GARDE = `  _proto13.encode = function encode(text, features) {
    if (features || !this.layoutCache) {
      return this.encodeTexte(text, features);
    }
    var encodages = this.encodages || (this.encodages = new Map());
    var encodage = encodages.get(text);
    if (encodage === undefined) {
      encodage = this.encodeTexte(text, features);
      encodages.set(text, encodage);
    }
    return encodage;
  };
  _proto13.encodeTexte = function encodeTexte(text, features) {
    var _this$layout = this.layout(text, features),`;

const LARGEUR_TEXTE = `  _proto13.widthOfString = function widthOfString(string, size, features) {
    var width = this.layout(string, features, true).advanceWidth;`;

const LARGEUR_TEXTE_GARDEE = `  _proto13.widthOfString = function widthOfString(string, size, features) {
    var largeurs = !features && this.layoutCache ? this.largeurs || (this.largeurs = new Map()) : null;
    var width = largeurs ? largeurs.get(string) : undefined;
    if (width === undefined) {
      width = this.layout(string, features, true).advanceWidth;
      if (largeurs) {
        largeurs.set(string, width);
      }
    }`;

export const TEXTES_MESURES_GARDES: Changement = {
  nom: 'textes mesurés gardés par document',
  correctifs: [
    { nom: 'codes des textes gardés', avant: ENCODAGE, apres: ENCODAGE_GARDE },
    { nom: 'largeurs des textes gardées', avant: LARGEUR_TEXTE, apres: LARGEUR_TEXTE_GARDEE },
  ],
  controle: { attendu: 'meme-fichier' },
};

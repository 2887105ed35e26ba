/**
 * Build step: local changes to the PDF engine's browser build (pdfmake 0.2.23, pinned), for speed
 * only; the pages it draws stay the same.
 *
 * - Content streams: the engine turned every drawing operator into a Buffer of its own (a string
 *   copied byte by byte through an array, then a prototype change), about a million small objects
 *   for a 10 000-row list. Operators are now kept as text and turned into bytes once per stream.
 * - The Brotli dictionary (only for WOFF2 fonts, which this application never reads) was
 *   decompressed as the engine loaded, on the first document's path; it is now decompressed on
 *   first use.
 * - Text measuring looked up some twenty style properties through the style stack for every word;
 *   the words of one text share them, so they are looked up once per run of such words, with the
 *   word pushed on the stack once for all of them. Cutting a
 *   text into words for its widths compares character codes instead of building a two-item array
 *   for each character.
 * - Drawing state (line width, dash, colours, opacity) is written once for a run of table rules,
 *   cell backgrounds or words that need the same, instead of before each: about half the page
 *   content of a long list, less to write and to compress.
 * - Words drawn one after the other share one text object: the engine wrapped every word in its
 *   own (save, flip, begin, font, end, restore), most of a long list's page content. Each word keeps
 *   its own text position, so every glyph is placed where it was. Anything else drawn (a rule, a
 *   background, an image, a colour change) and the end of the page close the shared object first,
 *   as does a word with a spacing, a rendering mode or a slant of its own.
 * - Streams are compressed at deflate level 3 instead of the default 6: about 2.4 times faster to
 *   compress, a fifth of a long list's rendering, for files about a tenth larger; the pages are the
 *   same.
 * - A font from the font store is decoded and read once per engine instance instead of once per
 *   document: its tables, glyphs and shaping rules are kept, and each document makes its own subset
 *   and widths from it as before.
 * - Text shaping looked up a glyph in a coverage or class table of the font by a linear search, for
 *   every glyph and lookup of every new word: each table keeps what it answered (the fonts are kept,
 *   so later documents find it too). A script without a language keeps its features table instead
 *   of rebuilding it for every word, the lookups of a set of features are listed once per features
 *   table, and a kept word's width is summed once.
 * - A document's font keeps the width and the glyph codes of each text it measured or wrote: a long
 *   list measures and writes the same dates, amounts and statuses on every row.
 * - The check of a typed-array method the engine never calls, which loaded the platform's number
 *   formatting as the engine loaded, is left out; the platform's own method stays.
 * - The engine's modules are compiled when first used: each of its 536 module functions stood in
 *   parentheses, which makes the JavaScript engine compile all of them, used or not, as the engine
 *   loads (some 30 ms of the first document after a reload in Chromium).
 *
 * Each change must match exactly once (the module functions: their count in the pinned build), or
 * the build fails: a different engine build needs them reviewed.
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

/** The engine's own source files use CRLF line ends. */
const lignes = (...l: string[]) => l.join('\r\n');

/** The style of each word of a text, looked up property by property through the style stack. */
const PROPRIETES_MOT: readonly [nom: string, variable: string, defaut: string][] = [
  ['font', 'fontName', "'Roboto'"],
  ['fontSize', 'fontSize', '12'],
  ['fontFeatures', 'fontFeatures', 'null'],
  ['bold', 'bold', 'false'],
  ['italics', 'italics', 'false'],
  ['color', 'color', "'black'"],
  ['decoration', 'decoration', 'null'],
  ['decorationColor', 'decorationColor', 'null'],
  ['decorationStyle', 'decorationStyle', 'null'],
  ['background', 'background', 'null'],
  ['lineHeight', 'lineHeight', '1'],
  ['characterSpacing', 'characterSpacing', '0'],
  ['link', 'link', 'null'],
  ['linkToPage', 'linkToPage', 'null'],
  ['linkToDestination', 'linkToDestination', 'null'],
  ['noWrap', 'noWrap', 'null'],
  ['preserveLeadingSpaces', 'preserveLeadingSpaces', 'false'],
  ['preserveTrailingSpaces', 'preserveTrailingSpaces', 'false'],
  ['opacity', 'opacity', '1'],
  ['sup', 'sup', 'false'],
  ['sub', 'sub', 'false'],
];

const STYLE_MOT = lignes(
  '\tnormalized.forEach(function (item) {',
  ...PROPRIETES_MOT.map(([nom, variable, defaut]) => `\t\tvar ${variable} = getStyleProperty(item, styleContextStack, '${nom}', ${defaut});`),
  '',
);

/**
 * The words of one text carry the same own style properties and sit on the same style stack, so
 * their looked-up style is the same: it is looked up once for a run of such words. What a lookup
 * reads: the word's own value of each property (the stack is searched only where it has none), its
 * named styles (`style`) and the stack, which does not change during the call.
 */
const STYLE_MOT_PARTAGE = lignes(
  `\tvar proprietesMot = ${JSON.stringify([...PROPRIETES_MOT.map(([nom]) => nom), 'alignment', 'style'])};`,
  '\tvar precedent = null;',
  '\tnormalized.forEach(function (item) {',
  '\t\tvar propres = proprietesMot.map(function (p) { return item[p]; });',
  '\t\tvar meme = precedent !== null && propres.every(function (v, i) { return v === precedent.propres[i]; });',
  '\t\tvar style = precedent !== null && meme ? precedent.style : null;',
  '\t\tif (style === null) {',
  '\t\t\tvar empiles = styleContextStack ? styleContextStack.autopush(item) : 0;',
  '\t\t\tstyle = {',
  ...PROPRIETES_MOT.map(([nom, variable, defaut]) => `\t\t\t\t${variable}: styleEmpile(item, styleContextStack, '${nom}', ${defaut}),`),
  "\t\t\t\talignment: styleEmpile(item, styleContextStack, 'alignment', 'left')",
  '\t\t\t};',
  '\t\t\tif (empiles > 0) {',
  '\t\t\t\tstyleContextStack.pop(empiles);',
  '\t\t\t}',
  '\t\t}',
  '\t\tprecedent = { propres: propres, style: style };',
  ...PROPRIETES_MOT.map(([, variable]) => `\t\tvar ${variable} = style.${variable};`),
  '',
);

const DECOUPE_MOTS = `      if (index === text.length && last < index || (needle = text.charAt(index), [' ', '\\t'].includes(needle))) {`;
const DECOUPE_MOTS_RAPIDE = `      if (index === text.length && last < index || index < text.length && (needle = text.charCodeAt(index), needle === 32 || needle === 9)) {`;

const DEBUT_MESURE_MOTS = lignes('function measure(fontProvider, textArray, styleContextStack) {', '');

/**
 * A style property as getStyleProperty finds it, the word being already on the stack: pushed once
 * for all its properties instead of once for each.
 */
const STYLE_EMPILE = lignes(
  'function styleEmpile(item, styleContextStack, property, defaultValue) {',
  '\tvar value = item[property];',
  '\tif (value !== undefined && value !== null) {',
  '\t\treturn value;',
  '\t}',
  '\tif (!styleContextStack) {',
  '\t\treturn defaultValue;',
  '\t}',
  '\tvalue = styleContextStack.getProperty(property);',
  '\treturn value !== null && value !== undefined ? value : defaultValue;',
  '}',
  '',
  'function measure(fontProvider, textArray, styleContextStack) {',
  '',
);

const ALIGNEMENT_MOT = "\t\titem.alignment = getStyleProperty(item, styleContextStack, 'alignment', 'left');";

/**
 * Drawing state written once for a run of items that need the same: the engine wrote line width,
 * dash, joins, caps, colour and opacity before every table rule and cell background, and opacity
 * and fill colour before every word, about half of a long list's page content. Each page's items
 * are drawn in order; `etat` names the state the last one left set (a rule's, a background's, or a
 * word's fill colour and opacity), null when unknown. Words are drawn between save and restore, so they leave
 * the state as they found it. Other items (images, clips, backgrounds, decorations) leave null.
 */
const BOUCLE_PAGE = lignes(
  '\t\tvar page = pages[i];',
  '\t\tfor (var ii = 0, il = page.items.length; ii < il; ii++) {',
  '\t\t\tvar item = page.items[ii];',
  '\t\t\tswitch (item.type) {',
  "\t\t\t\tcase 'vector':",
  '\t\t\t\t\trenderVector(item.item, patterns, pdfKitDoc);',
  '\t\t\t\t\tbreak;',
  "\t\t\t\tcase 'line':",
  '\t\t\t\t\trenderLine(item.item, item.item.x, item.item.y, patterns, pdfKitDoc);',
  '\t\t\t\t\tbreak;',
);

const BOUCLE_PAGE_ETAT = lignes(
  '\t\tvar page = pages[i];',
  '\t\tvar etat = null;',
  '\t\tpdfKitDoc._groupeMots = { ouvert: false, police: null };',
  '\t\tfor (var ii = 0, il = page.items.length; ii < il; ii++) {',
  '\t\t\tvar item = page.items[ii];',
  "\t\t\tif (item.type !== 'line') {",
  '\t\t\t\tpdfKitDoc._fermerGroupeMots();',
  '\t\t\t}',
  '\t\t\tvar etatAvant = etat;',
  '\t\t\tetat = null;',
  '\t\t\tswitch (item.type) {',
  "\t\t\t\tcase 'vector':",
  '\t\t\t\t\tetat = renderVector(item.item, patterns, pdfKitDoc, etatAvant);',
  '\t\t\t\t\tbreak;',
  "\t\t\t\tcase 'line':",
  '\t\t\t\t\tetat = renderLine(item.item, item.item.x, item.item.y, patterns, pdfKitDoc, etatAvant);',
  '\t\t\t\t\tbreak;',
);

const ETATS = lignes(
  '/**',
  ' * The state a plain stroked line or a plain filled rectangle sets, as a key (line width, dash,',
  ' * joins and caps are written for both); null for anything else.',
  ' */',
  'function etatVecteur(vector) {',
  "\tvar trait = vector.type === 'line' && !vector.color;",
  "\tvar fond = vector.type === 'rect' && !vector.r && !vector.lineColor && typeof vector.color === 'string';",
  '\tif ((!trait && !fond) || vector.linearGradient) {',
  '\t\treturn null;',
  '\t}',
  "\tvar couleur = trait ? vector.lineColor || 'black' : vector.color;",
  "\tif (typeof couleur !== 'string') {",
  '\t\treturn null;',
  '\t}',
  "\tvar tirets = vector.dash ? [vector.dash.length, vector.dash.space || vector.dash.length, vector.dash.phase || 0].join(' ') : '';",
  '\tvar opacite = trait ? vector.strokeOpacity : vector.fillOpacity;',
  "\treturn (trait ? 'trait|' : 'fond|') + (vector.lineWidth || 1) + '|' + tirets + '|' + (vector.lineJoin || 'miter') + '|' + (vector.lineCap || 'butt') + '|' + couleur + '|' + (isNumber(opacite) ? opacite : 1);",
  '}',
  '',
  '/** The fill state a word sets (colour and opacity), as a key; null when its colour is not a plain one. */',
  'function etatTexte(inline, opacity) {',
  "\tvar couleur = inline.color || 'black';",
  "\treturn typeof couleur === 'string' ? 'texte|' + couleur + '|' + opacity : null;",
  '}',
  '',
  '/** Backgrounds and decorations of words set the fill colour of their own. */',
  'function ligneDecoree(line) {',
  '\treturn line.inlines.some(function (inline) { return inline.background || inline.decoration; });',
  '}',
  '',
);

const DEBUT_TRAIT = lignes(
  'function renderVector(vector, patterns, pdfKitDoc) {',
  '\t//TODO: pdf optimization (there\'s no need to write all properties everytime)',
  '',
);

const DEBUT_TRAIT_ETAT = lignes(
  'function renderVector(vector, patterns, pdfKitDoc, etatAvant) {',
  '\tvar etat = etatVecteur(vector);',
  '\tif (etat !== null && etat === etatAvant) {',
  "\t\tif (vector.type === 'line') {",
  '\t\t\tpdfKitDoc.moveTo(vector.x1, vector.y1);',
  '\t\t\tpdfKitDoc.lineTo(vector.x2, vector.y2);',
  '\t\t\tpdfKitDoc.stroke();',
  '\t\t} else {',
  '\t\t\tpdfKitDoc.rect(vector.x, vector.y, vector.w, vector.h);',
  '\t\t\tpdfKitDoc.fill();',
  '\t\t}',
  '\t\treturn etat;',
  '\t}',
  '',
);

const FIN_TRAIT = lignes(
  '\t} else {',
  "\t\tpdfKitDoc.strokeColor(vector.lineColor || 'black', strokeOpacity);",
  '\t\tpdfKitDoc.stroke();',
  '\t}',
  '}',
  '',
  'function renderImage(',
);

const DEBUT_LIGNE = lignes('function renderLine(line, x, y, patterns, pdfKitDoc) {', '');

const COULEUR_MOT = lignes(
  '\t\tvar opacity = isNumber(inline.opacity) ? inline.opacity : 1;',
  '\t\tpdfKitDoc.opacity(opacity);',
  "\t\tpdfKitDoc.fill(inline.color || 'black');",
  '',
);

const COULEUR_MOT_ETAT = lignes(
  '\t\tvar opacity = isNumber(inline.opacity) ? inline.opacity : 1;',
  '\t\tvar etatMot = etatTexte(inline, opacity);',
  '\t\tif (etatMot === null || etatMot !== etat) {',
  '\t\t\tpdfKitDoc._fermerGroupeMots();',
  '\t\t\tpdfKitDoc.opacity(opacity);',
  "\t\t\tpdfKitDoc.fill(inline.color || 'black');",
  '\t\t}',
  '\t\tetat = etatMot;',
  '',
);

const FIN_LIGNE = lignes('\ttextDecorator.drawDecorations(line, x, y, pdfKitDoc);', '}', '');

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

const COMPRESSION_FLUX = `        this.buffer = _zlib.default.deflateSync(this.buffer);`;

const BROTLI_ENTREE = `function BrotliDecompressBuffer(buffer, output_size) {
  var input = new BrotliInput(buffer);`;

const DEBUT_OBJET_TEXTE = `    this.save();

    // oblique (angle in degrees or boolean)
    if (options.oblique) {`;

/**
 * A word drawn in the shared text object of the page (opened by the first word after anything else
 * drawn): the save, the flip, the begin and the font are written only when the object opens or the
 * font changes.
 */
const DEBUT_OBJET_TEXTE_PARTAGE = `    var modeRendu = options.fill && options.stroke ? 2 : options.stroke ? 1 : 0;
    var groupe = this._groupeMots;
    var enGroupe = groupe != null && !options.oblique && !options.underline && !options.strike && !modeRendu && !characterSpacing && horizontalScaling === 100;
    if (groupe != null && !enGroupe) {
      this._fermerGroupeMots();
    }
    var dejaOuvert = enGroupe && groupe.ouvert;
    if (!dejaOuvert) {
      this.save();
    }

    // oblique (angle in degrees or boolean)
    if (options.oblique) {`;

const RETOURNEMENT = `    // flip coordinate system
    this.transform(1, 0, 0, -1, 0, this.page.height);
    y = this.page.height - y - dy;`;

const DEBUT_TEXTE = `    // begin the text object
    this.addContent('BT');

    // text position
    this.addContent("1 0 0 1 " + number$2(x) + " " + number$2(y) + " Tm");

    // font and font size
    this.addContent("/" + this._font.id + " " + number$2(this._fontSize) + " Tf");
`;

const DEBUT_TEXTE_PARTAGE = `    // begin the text object
    if (!dejaOuvert) {
      this.addContent('BT');
    }

    // text position
    this.addContent("1 0 0 1 " + number$2(x) + " " + number$2(y) + " Tm");

    // font and font size
    var police = "/" + this._font.id + " " + number$2(this._fontSize) + " Tf";
    if (!dejaOuvert || groupe.police !== police) {
      this.addContent(police);
    }
    if (enGroupe) {
      groupe.ouvert = true;
      groupe.police = police;
    }
`;

const FIN_TEXTE = `    // end the text object
    this.addContent('ET');

    // restore flipped coordinate system
    return this.restore();
  }
};`;

const FIN_TEXTE_PARTAGE = `    if (enGroupe) {
      return this;
    }

    // end the text object
    this.addContent('ET');

    // restore flipped coordinate system
    return this.restore();
  },
  /** Ends the shared text object, if a word opened it. */
  _fermerGroupeMots: function _fermerGroupeMots() {
    var groupe = this._groupeMots;
    if (groupe != null && groupe.ouvert) {
      this.addContent('ET');
      this.restore();
      groupe.ouvert = false;
      groupe.police = null;
    }
  }
};`;

const FIN_PAGE = lignes('\t\t\tprogressCallback(renderedItems / totalItems);', '\t\t}', '\t\tif (page.watermark) {');

const COUVERTURE = `  _proto23.coverageIndex = function coverageIndex(coverage, glyph) {
    if (glyph == null) {
      glyph = this.glyphIterator.cur.id;
    }
    switch (coverage.version) {`;

/** What a font table answered for a glyph, per table (tables belong to a font kept for its life). */
const COUVERTURE_GARDEE = `  var reponsesTables = new WeakMap();
  var reponseGardee = function reponseGardee(table, glyph, chercher) {
    var reponses = reponsesTables.get(table);
    if (reponses === undefined) {
      reponses = new Map();
      reponsesTables.set(table, reponses);
    }
    var reponse = reponses.get(glyph);
    if (reponse === undefined) {
      reponse = chercher(table, glyph);
      reponses.set(glyph, reponse);
    }
    return reponse;
  };
  _proto23.coverageIndex = function coverageIndex(coverage, glyph) {
    if (glyph == null) {
      glyph = this.glyphIterator.cur.id;
    }
    return reponseGardee(coverage, glyph, chercherCouverture);
  };
  var chercherCouverture = function coverageIndex(coverage, glyph) {
    switch (coverage.version) {`;

const CLASSE = `  _proto23.getClassID = function getClassID(glyph, classDef) {
    switch (classDef.version) {`;

const CLASSE_GARDEE = `  _proto23.getClassID = function getClassID(glyph, classDef) {
    // A class array is read directly; ranges are searched.
    return classDef.version === 2 ? reponseGardee(classDef, glyph, chercherClasse) : chercherClasse(classDef, glyph);
  };
  var chercherClasse = function getClassID(classDef, glyph) {
    switch (classDef.version) {`;

const LANGUE_SCRIPT = `    if (!language || language !== this.languageTag) {
      this.language = null;`;

const LANGUE_SCRIPT_GARDEE = `    // No language asked for, again, on the same script: its default language and features stay.
    var memeDefaut = !changed && !language && this.languageTag === null && this.language != null && this.language === this.script.defaultLangSys;
    if (!memeDefaut && (!language || language !== this.languageTag)) {
      this.language = null;`;

const LOCALE_TABLEAUX = `// iOS Safari 6.x fails here
var TO_LOCALE_STRING_BUG = !!Int8Array && fails(function () {
  $toLocaleString.call(new Int8Array(1));
});

var FORCED = fails(function () {
  return [1, 2].toLocaleString() != new Int8Array([1, 2]).toLocaleString();
}) || !fails(function () {
  Int8Array.prototype.toLocaleString.call([1, 2]);
});

// \`%TypedArray%.prototype.toLocaleString\` method
// https://tc39.es/ecma262/#sec-%typedarray%.prototype.tolocalestring
exportTypedArrayMethod('toLocaleString', function toLocaleString() {
  return apply(
    $toLocaleString,
    TO_LOCALE_STRING_BUG ? arraySlice(aTypedArray(this)) : aTypedArray(this),
    arraySlice(arguments)
  );
}, FORCED);
`;

const LOOKUPS = `  _proto23.applyFeatures = function applyFeatures(userFeatures, glyphs, advances) {
    var lookups = this.lookupsForFeatures(userFeatures);`;

/** Listed per features table (rebuilt when the script or language changes) and feature tags. */
const LOOKUPS_GARDES = `  _proto23.applyFeatures = function applyFeatures(userFeatures, glyphs, advances) {
    if (this.lookupsGardes === undefined || this.lookupsGardes.features !== this.features) {
      this.lookupsGardes = { features: this.features, listes: new Map() };
    }
    var cleLookups = userFeatures ? userFeatures.join(' ') : '';
    var lookups = this.lookupsGardes.listes.get(cleLookups);
    if (lookups === undefined) {
      lookups = this.lookupsForFeatures(userFeatures);
      this.lookupsGardes.listes.set(cleLookups, lookups);
    }`;

const MOT_GARDE = `    var run = this.layoutRun(text);
    this.layoutCache[text] = run;
    return run;`;

/** The run's positions stay as they are once kept (the engine copies one before changing it). */
const MOT_GARDE_LARGEUR = `    var run = this.layoutRun(text);
    Object.defineProperty(run, 'advanceWidth', { value: run.advanceWidth });
    this.layoutCache[text] = run;
    return run;`;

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

export const CORRECTIFS: readonly Correctif[] = [
  { nom: 'état de dessin suivi par page', avant: BOUCLE_PAGE, apres: BOUCLE_PAGE_ETAT },
  { nom: 'état des traits', avant: DEBUT_TRAIT, apres: `${ETATS}${DEBUT_TRAIT_ETAT}` },
  { nom: 'fin des traits', avant: FIN_TRAIT, apres: FIN_TRAIT.replace('\t}\r\n}\r\n', '\t}\r\n\treturn etat;\r\n}\r\n') },
  {
    nom: 'état des lignes de texte',
    avant: DEBUT_LIGNE,
    apres: lignes(
      'function renderLine(line, x, y, patterns, pdfKitDoc, etatAvant) {',
      '\tvar etat = ligneDecoree(line) ? null : etatAvant;',
      '\t// Backgrounds and decorations are drawn outside text objects.',
      '\tif (ligneDecoree(line)) {',
      '\t\tpdfKitDoc._fermerGroupeMots();',
      '\t}',
      '',
    ),
  },
  { nom: 'couleur des mots', avant: COULEUR_MOT, apres: COULEUR_MOT_ETAT },
  {
    nom: 'fin des lignes de texte',
    avant: FIN_LIGNE,
    apres: lignes('\tif (ligneDecoree(line)) {', '\t\tpdfKitDoc._fermerGroupeMots();', '\t}', '\ttextDecorator.drawDecorations(line, x, y, pdfKitDoc);', '\treturn ligneDecoree(line) ? null : etat;', '}', ''),
  },
  {
    nom: 'objet texte fermé en fin de page',
    avant: FIN_PAGE,
    apres: lignes('\t\t\tprogressCallback(renderedItems / totalItems);', '\t\t}', '\t\tpdfKitDoc._fermerGroupeMots();', '\t\tpdfKitDoc._groupeMots = null;', '\t\tif (page.watermark) {'),
  },
  { nom: 'mot dans l’objet texte partagé', avant: DEBUT_OBJET_TEXTE, apres: DEBUT_OBJET_TEXTE_PARTAGE },
  {
    nom: 'retournement une fois par objet texte',
    avant: RETOURNEMENT,
    apres: RETOURNEMENT.replace('    this.transform(1, 0, 0, -1, 0, this.page.height);', '    if (!dejaOuvert) {\n      this.transform(1, 0, 0, -1, 0, this.page.height);\n    }'),
  },
  { nom: 'début de l’objet texte partagé', avant: DEBUT_TEXTE, apres: DEBUT_TEXTE_PARTAGE },
  { nom: 'mode de rendu lu une fois', avant: '    var mode = options.fill && options.stroke ? 2 : options.stroke ? 1 : 0;\n    if (mode) {', apres: '    var mode = modeRendu;\n    if (mode) {' },
  { nom: 'fin de l’objet texte partagé', avant: FIN_TEXTE, apres: FIN_TEXTE_PARTAGE },
  {
    nom: 'traits du texte hors de l’objet partagé',
    avant: '    // create underline\n    if (options.underline) {',
    apres: '    // Rules are not drawn inside a text object.\n    if (options.underline || options.strike) {\n      this._fermerGroupeMots();\n    }\n\n    // create underline\n    if (options.underline) {',
  },
  { nom: 'style des mots partagé', avant: STYLE_MOT, apres: STYLE_MOT_PARTAGE },
  { nom: 'alignement des mots partagé', avant: ALIGNEMENT_MOT, apres: '\t\titem.alignment = style.alignment;' },
  { nom: 'mot empilé une fois pour son style', avant: DEBUT_MESURE_MOTS, apres: STYLE_EMPILE },
  { nom: 'mots découpés sans tableau par caractère', avant: DECOUPE_MOTS, apres: DECOUPE_MOTS_RAPIDE },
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
  { nom: 'compression rapide des flux', avant: COMPRESSION_FLUX, apres: COMPRESSION_FLUX.replace('deflateSync(this.buffer)', 'deflateSync(this.buffer, { level: 3 })') },
  { nom: 'polices lues une fois', avant: OUVERTURE_POLICE, apres: OUVERTURE_POLICE_LUE },
  { nom: 'polices lues gardées', avant: FABRIQUE_POLICES, apres: FABRIQUE_POLICES.replace('  function PDFFontFactory() {}', '  var policesLues = new Map();\n  function PDFFontFactory() {}') },
  { nom: 'couverture des tables de police gardée', avant: COUVERTURE, apres: COUVERTURE_GARDEE },
  { nom: 'classes des tables de police gardées', avant: CLASSE, apres: CLASSE_GARDEE },
  { nom: 'langue par défaut du script gardée', avant: LANGUE_SCRIPT, apres: LANGUE_SCRIPT_GARDEE },
  {
    nom: 'vérification de toLocaleString des tableaux typés',
    avant: LOCALE_TABLEAUX,
    apres: '// The engine never formats typed arrays for a locale: the platform’s method is kept unchecked.\n',
  },
  { nom: 'lookups des fonctionnalités gardés', avant: LOOKUPS, apres: LOOKUPS_GARDES },
  { nom: 'largeur des mots gardés', avant: MOT_GARDE, apres: MOT_GARDE_LARGEUR },
  { nom: 'codes des textes gardés', avant: ENCODAGE, apres: ENCODAGE_GARDE },
  { nom: 'largeurs des textes gardées', avant: LARGEUR_TEXTE, apres: LARGEUR_TEXTE_GARDEE },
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

/** Module functions of the pinned build, each opened and closed on a line of its own. */
export const MODULES_MOTEUR = 536;
const OUVERTURE_MODULE = /^\/\*\*\*\/ \(function\(/gm;
const FERMETURE_MODULE = /^\/\*\*\*\/ \}\)(,?)(\r?)$/gm;

/**
 * The module functions without their parentheses (a function in parentheses is compiled at once,
 * as for a call that follows). The comment before each goes too: the minifier keeps a commented
 * value in parentheses.
 */
export function modulesALaDemande(code: string): string {
  const ouvertures = code.match(OUVERTURE_MODULE)?.length ?? 0;
  const fermetures = code.match(FERMETURE_MODULE)?.length ?? 0;
  if (ouvertures !== MODULES_MOTEUR || fermetures !== MODULES_MOTEUR) {
    throw new Error(`moteur PDF : ${ouvertures} débuts et ${fermetures} fins de modules au lieu de ${MODULES_MOTEUR}`);
  }
  return code.replace(OUVERTURE_MODULE, 'function(').replace(FERMETURE_MODULE, '}$1$2');
}

/** The engine's code with every change applied; throws when one does not match exactly once. */
export function corrigerMoteur(code: string, correctifs: readonly Correctif[] = CORRECTIFS): string {
  let sortie = code;
  for (const c of correctifs) {
    const morceaux = sortie.split(c.avant);
    if (morceaux.length !== 2) throw new Error(`moteur PDF : « ${c.nom} » trouvé ${morceaux.length - 1} fois au lieu d'une`);
    sortie = morceaux.join(c.apres);
  }
  return modulesALaDemande(sortie);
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

/**
 * Drawing state (line width, dash, colours, opacity) is written once for a run of table rules, cell
 * backgrounds or words that need the same, instead of before each: about half the page content of a
 * long list, less to write and to compress. The pages drawn are the same.
 */
import { lignes, type Changement } from '../changement';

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
  '\t\tfor (var ii = 0, il = page.items.length; ii < il; ii++) {',
  '\t\t\tvar item = page.items[ii];',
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
  '\t\t\tpdfKitDoc.opacity(opacity);',
  "\t\t\tpdfKitDoc.fill(inline.color || 'black');",
  '\t\t}',
  '\t\tetat = etatMot;',
  '',
);

const FIN_LIGNE = lignes('\ttextDecorator.drawDecorations(line, x, y, pdfKitDoc);', '}', '');

export const ETAT_DE_DESSIN: Changement = {
  nom: 'état de dessin écrit une fois par suite',
  correctifs: [
    { nom: 'état de dessin suivi par page', avant: BOUCLE_PAGE, apres: BOUCLE_PAGE_ETAT },
    { nom: 'état des traits', avant: DEBUT_TRAIT, apres: `${ETATS}${DEBUT_TRAIT_ETAT}` },
    { nom: 'fin des traits', avant: FIN_TRAIT, apres: FIN_TRAIT.replace('\t}\r\n}\r\n', '\t}\r\n\treturn etat;\r\n}\r\n') },
    {
      nom: 'état des lignes de texte',
      avant: DEBUT_LIGNE,
      apres: lignes('function renderLine(line, x, y, patterns, pdfKitDoc, etatAvant) {', '\tvar etat = ligneDecoree(line) ? null : etatAvant;', ''),
    },
    { nom: 'couleur des mots', avant: COULEUR_MOT, apres: COULEUR_MOT_ETAT },
    {
      nom: 'fin des lignes de texte',
      avant: FIN_LIGNE,
      apres: lignes('\ttextDecorator.drawDecorations(line, x, y, pdfKitDoc);', '\treturn ligneDecoree(line) ? null : etat;', '}', ''),
    },
  ],
  controle: { attendu: 'memes-pages', moins: 'octets' },
};

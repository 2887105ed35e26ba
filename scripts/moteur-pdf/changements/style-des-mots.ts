/**
 * Text measuring looked up some twenty style properties through the style stack for every word;
 * the words of one text share them, so they are looked up once per run of such words, with the
 * word pushed on the stack once for all of them. The layout, and so the file, is the same.
 */
import { lignes, type Changement } from '../changement';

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

export const STYLE_DES_MOTS: Changement = {
  nom: 'style des mots lu une fois par suite de mots',
  correctifs: [
    { nom: 'style des mots partagé', avant: STYLE_MOT, apres: STYLE_MOT_PARTAGE },
    { nom: 'alignement des mots partagé', avant: ALIGNEMENT_MOT, apres: '\t\titem.alignment = style.alignment;' },
    { nom: 'mot empilé une fois pour son style', avant: DEBUT_MESURE_MOTS, apres: STYLE_EMPILE },
  ],
  controle: { attendu: 'meme-fichier' },
};

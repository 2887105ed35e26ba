/**
 * The document description of a module document (list, selection, record sheet, blank form),
 * as the PDF engine takes it. Pure: the request in, the description out.
 */
import { geometrie, libelleCourtOrientation, orientationOuPortrait } from '../geometrie';
import { imageSure } from '../images';
import type { DispositionCellule } from '../preferences/disposition';
import { lignesNonVides, lireStructure, type RequeteDocument } from '../requete';

export const COULEURS = Object.freeze({
  bleu: '#1D3F91',
  ambre: '#E8A808',
  texte: '#111318',
  meta: '#334155',
  discret: '#475569',
  discret2: '#5A6070',
  gris: '#64748B',
  zebre: '#F8FAFC',
  totaux: '#E4E7EC',
  regleExterieure: '#64748B',
  regleInterieure: '#94A3B8',
  blanc: '#FFFFFF',
});

/** PDF cell paddings of each density, in points. */
export const PADDINGS_PDF = Object.freeze({
  compact: { h: 3.5, v: 3 },
  normal: { h: 5, v: 4.8 },
  confort: { h: 7.5, v: 7.2 },
});

export const MARGES_PAGE: [number, number, number, number] = [28, 28, 28, 42];

/** A loose view of the engine's description: plain data, plus the footer and table layout functions. */
export type Noeud = Record<string, unknown>;
export interface DescriptionDocument extends Noeud {
  content: Noeud[];
  images?: Record<string, string>;
}

/** Images already checked (and, in the renderer, re-encoded) for the document. */
export interface ImagesDocument {
  logo?: string;
  signature?: string;
  cachet?: string;
}

export interface OptionsDescription {
  police?: string;
  /** When absent, the profile's images are used as they pass the image check. */
  images?: ImagesDocument;
  /** Told as the engine lays out each table row: rows done, rows in all (for a progress text). */
  surLigne?: (faites: number, total: number) => void;
}

const LONGUEUR_MOT_MAX = 40;
const CESURE = '\u200B';
const MOT_LONG = new RegExp(`[^\\s${CESURE}]{${LONGUEUR_MOT_MAX + 1},}`, 'g');

/**
 * A break opportunity every 40 characters inside longer words: the engine's line breaking takes
 * seconds on one word of thousands of characters, and every character is kept.
 */
export function texteCoupable(texte: string): string {
  return texte.replace(MOT_LONG, (mot) => mot.replace(new RegExp(`(.{${LONGUEUR_MOT_MAX}})(?=.)`, 'gsu'), `$1${CESURE}`));
}

/** Font size of the table cells by column count and orientation. */
export function taillePoliceTableau(nbEntetes: number, orientation: unknown): number {
  const c = Math.max(1, nbEntetes);
  return orientationOuPortrait(orientation) === 'landscape' ? (c >= 8 ? 8 : 8.5) : c >= 6 ? 8.2 : 9;
}

/** `largeursColonnes` when it has one entry per header, else equal shares. */
export function largeursTableau(requete: Pick<RequeteDocument, 'entetes' | 'largeursColonnes'>): string[] {
  const n = Math.max(1, requete.entetes.length);
  const donnees = requete.largeursColonnes;
  return donnees && donnees.length === requete.entetes.length && donnees.length > 0 ? [...donnees] : Array(n).fill('*');
}

export function paddingsCellule(densite: unknown, orientation: unknown): { h: number; v: number } {
  const p = PADDINGS_PDF[densite === 'compact' || densite === 'confort' ? densite : 'normal'];
  return { h: orientationOuPortrait(orientation) === 'landscape' ? p.h : Math.max(3.5, p.h - 0.5), v: p.v };
}

/** Extra top and bottom margins standing for the vertical alignment the engine lacks. */
export function margesVerticales(c: DispositionCellule | undefined): [number, number, number, number] | undefined {
  if (!c) return undefined;
  const u = c.pad === 'confort' ? 4 : c.pad === 'compact' ? 1.5 : 2.5;
  if (c.v === 'top') return [0, 0, 0, 2 * u];
  if (c.v === 'bottom') return [0, 2 * u, 0, 0];
  if (c.pad === 'confort') return [0, u, 0, u];
  return undefined;
}

function alignement(c: DispositionCellule | undefined, colonne: DispositionCellule['h'] | undefined): string {
  return c?.h ?? colonne ?? 'left';
}

/**
 * Left is the engine's default alignment and is left out: a cell without a style of its own is laid
 * out without a style frame of its own, which counts over the thousands of cells of a long list.
 */
function cellule(texte: unknown, alignementH: string, extra: Noeud): Noeud {
  const texteCellule = texteCoupable(typeof texte === 'string' ? texte : texte == null ? '' : String(texte));
  return alignementH === 'left' ? { text: texteCellule, ...extra } : { text: texteCellule, alignment: alignementH, ...extra };
}

/** Points of one column width ("30%" or "*") within the usable width (for the row height estimate). */
function largeurPoints(largeur: string, nbColonnes: number, utile: number): number {
  const pct = /^(\d+(?:\.\d+)?)%$/.exec(largeur);
  return pct ? (utile * Number(pct[1])) / 100 : utile / nbColonnes;
}

/**
 * A generous estimate of a row's height: the engine drops without a word a row kept whole that
 * is taller than a page, so such rows must be allowed to break.
 */
export function hauteurEstimee(textes: readonly string[], largeurs: readonly number[], taille: number, padV: number): number {
  let lignesMax = 1;
  textes.forEach((t, i) => {
    const parLigne = Math.max(1, Math.floor(largeurs[i] / (taille * 0.62)));
    const lignes = t.split('\n').reduce((s, p) => s + Math.max(1, Math.ceil(p.length / parLigne)), 0);
    lignesMax = Math.max(lignesMax, lignes);
  });
  return lignesMax * taille * 1.25 + 2 * padV + 10;
}

function dispositionTableau(nbColonnes: number, pad: { h: number; v: number }, zebre: (i: number) => boolean, surLigne?: (i: number) => void): Noeud {
  const exterieure = (i: number, n: number) => i === 0 || i === n;
  return {
    // Every other body row on a light ground (the header and totals rows have their own colour).
    fillColor: (i: number) => (zebre(i) ? COULEURS.zebre : null),
    // The engine asks for the rule below each row as it lays the row out.
    hLineWidth: (i: number, noeud: { table: { body: unknown[] } }) => {
      surLigne?.(i);
      return i === 0 || i === 1 || i === noeud.table.body.length ? 0.9 : 0.65;
    },
    vLineWidth: (i: number) => (exterieure(i, nbColonnes) ? 0.9 : 0.65),
    hLineColor: (i: number, noeud: { table: { body: unknown[] } }) =>
      exterieure(i, noeud.table.body.length) ? COULEURS.regleExterieure : COULEURS.regleInterieure,
    vLineColor: (i: number) => (exterieure(i, nbColonnes) ? COULEURS.regleExterieure : COULEURS.regleInterieure),
    paddingLeft: () => pad.h,
    paddingRight: () => pad.h,
    paddingTop: () => pad.v,
    paddingBottom: () => pad.v,
  };
}

/** The table, as one engine table, or several in a row when some row cannot fit a page. */
export function tableauDocument(requete: RequeteDocument, surLigne?: OptionsDescription['surLigne']): Noeud[] {
  const geo = geometrie(requete.orientation);
  const taille = taillePoliceTableau(requete.entetes.length, requete.orientation);
  const largeurs = largeursTableau(requete);
  const nb = largeurs.length;
  const pad = paddingsCellule(requete.densiteTableau, requete.orientation);
  const alignCols = requete.alignements ?? [];

  const entetes = (requete.entetes.length > 0 ? requete.entetes : ['']).map((t, i) => {
    const c = requete.alignementsEntetes?.[i];
    const marges = margesVerticales(c);
    return cellule(t, alignement(c, alignCols[i]), {
      bold: true,
      color: COULEURS.blanc,
      fillColor: COULEURS.bleu,
      ...(marges ? { margin: marges } : {}),
    });
  });
  const corps = requete.lignes.map((ligne, r) =>
    Array.from({ length: nb }, (_, i) => {
      const c = requete.alignementsCellules?.[r]?.[i];
      const marges = margesVerticales(c);
      return cellule(ligne[i], alignement(c, alignCols[i]), marges ? { margin: marges } : {});
    }),
  );
  const totaux =
    requete.ligneTotaux && requete.ligneTotaux.length > 0
      ? [Array.from({ length: nb }, (_, i) => cellule(requete.ligneTotaux![i], alignCols[i] ?? 'left', { bold: true, fillColor: COULEURS.totaux }))]
      : [];

  // Rows estimated taller than half a page are laid out in their own table that may break.
  const utileH = geo.hauteurPt - MARGES_PAGE[1] - MARGES_PAGE[3];
  const largeursPt = largeurs.map((l) => largeurPoints(l, nb, geo.largeurUtilePt) - 2 * pad.h);
  const grande = (ligne: readonly string[]) => hauteurEstimee(ligne.map((t) => t ?? ''), largeursPt, taille, pad.v) > utileH / 2;
  const segments: { lignes: Noeud[][]; cassable: boolean }[] = [];
  requete.lignes.forEach((ligne, r) => {
    const cassable = grande(ligne);
    const dernier = segments[segments.length - 1];
    if (!cassable && dernier && !dernier.cassable) dernier.lignes.push(corps[r]);
    else segments.push({ lignes: [corps[r]], cassable });
  });
  if (segments.length === 0) segments.push({ lignes: [], cassable: false });
  segments[segments.length - 1].lignes.push(...totaux);

  const total = requete.lignes.length + totaux.length;
  let avant = 0;
  return segments.map((s) => {
    const decalage = avant;
    avant += s.lignes.length;
    return {
      table: { headerRows: 1, dontBreakRows: !s.cassable, widths: largeurs, body: [entetes, ...s.lignes] },
      // Row i of a segment's table is body row decalage + i - 1 of the list.
      layout: dispositionTableau(
        nb,
        pad,
        (i) => i > 0 && (decalage + i - 1) % 2 === 1,
        surLigne && ((i) => surLigne(Math.min(total, decalage + i), total)),
      ),
      fontSize: taille,
    };
  });
}

function blocSignature(requete: RequeteDocument, images: ImagesDocument): Noeud {
  const s = lireStructure(requete.structure);
  const pile: Noeud[] = [
    { text: `Fait à ${s.villeSignature.trim() || '________'}, le ${requete.dateDocument}`, fontSize: 8.5, color: COULEURS.discret, margin: [0, 0, 0, 5] },
    { text: s.signataireFonction.trim() || 'Le Responsable', bold: true, fontSize: 10, margin: [0, 0, 0, 8] },
  ];
  const visuels: Noeud[] = [];
  if (s.apposerSignature && images.signature) visuels.push({ width: 'auto', image: 'signature', fit: [105, 64] });
  if (s.apposerCachet && images.cachet) visuels.push({ width: 'auto', image: 'cachet', fit: [72, 72] });
  if (visuels.length > 0) {
    pile.push(
      { columns: [{ width: '*', text: '' }, ...visuels, { width: '*', text: '' }], columnGap: 8, margin: [0, 2, 0, 6] },
      { text: 'Signature importée', fontSize: 7, italics: true, color: COULEURS.gris, margin: [0, 0, 0, 4] },
    );
  } else {
    pile.push({ text: 'Signature et cachet', fontSize: 8, color: COULEURS.discret2, margin: [0, 18, 0, 32] });
  }
  const nom = [s.signataireTitre.trim(), s.signataireNom.trim()].filter((t) => t !== '').join(' ');
  if (nom) pile.push({ text: nom, bold: true, fontSize: 10, color: COULEURS.bleu });
  return {
    unbreakable: true,
    margin: [0, 22, 0, 0],
    columns: [{ width: '*', text: '' }, { width: 240, stack: pile, alignment: 'center' }],
  };
}

/** Images of the profile that pass the check, for descriptions built without a renderer. */
export function imagesDuProfil(requete: Pick<RequeteDocument, 'structure'>): ImagesDocument {
  const s = lireStructure(requete.structure);
  return { logo: imageSure(s.logoDataUrl) || undefined, signature: imageSure(s.signatureDataUrl) || undefined, cachet: imageSure(s.cachetDataUrl) || undefined };
}

/** "A4 Paysage · Page 2 sur 3". */
export function textePied(orientation: unknown, page: number, total: number): string {
  return `${libelleCourtOrientation(orientation)} · Page ${page} sur ${total}`;
}

/** Free lines around the table, the block's outer margin on its first and last line. */
function blocsTexte(blocs: RequeteDocument['blocsAvant'], marge: [number, number, number, number]): Noeud[] {
  if (!blocs || blocs.length === 0) return [];
  return [
    {
      stack: blocs.map((b) => ({ text: texteCoupable(b.texte), bold: b.gras === true, alignment: b.alignement ?? 'left', margin: [0, 1.5, 0, 1.5] })),
      margin: marge,
    },
  ];
}

export function construireDescription(requete: RequeteDocument, options: OptionsDescription = {}): DescriptionDocument {
  const orientation = orientationOuPortrait(requete.orientation);
  const geo = geometrie(orientation);
  const W = geo.largeurUtilePt;
  const s = lireStructure(requete.structure);
  const images = options.images ?? imagesDuProfil(requete);
  const logo = s.afficherLogo && images.logo;
  const bleu = Math.round(W * 0.74);

  const dictionnaire: Record<string, string> = {};
  if (logo) dictionnaire.logo = images.logo!;
  if (s.apposerSignature && images.signature && requete.signable) dictionnaire.signature = images.signature;
  if (s.apposerCachet && images.cachet && requete.signable) dictionnaire.cachet = images.cachet;

  const content: Noeud[] = [
    {
      canvas: [
        { type: 'rect', x: 0, y: 0, w: bleu, h: 5, color: COULEURS.bleu },
        { type: 'rect', x: bleu, y: 0, w: W - bleu, h: 5, color: COULEURS.ambre },
      ],
      margin: [0, 0, 0, 10],
    },
    {
      columns: [
        { width: '*', text: texteCoupable(lignesNonVides(s.nomOrganisme, ...s.niveaux).join('\n')), fontSize: 9.5, bold: true, color: COULEURS.bleu, alignment: 'left' },
        logo ? { width: 108, image: 'logo', fit: [96, 54], alignment: 'center' } : { width: 108, text: '' },
        {
          width: '*',
          text: texteCoupable(
            lignesNonVides(s.mentionsDroite, requete.reference ? `Réf. : ${requete.reference}` : '', `Date : ${requete.dateDocument}`).join('\n'),
          ),
          fontSize: 8.5,
          color: COULEURS.meta,
          alignment: 'right',
        },
      ],
      columnGap: 10,
      margin: [0, 0, 0, 10],
    },
    {
      canvas: [
        { type: 'line', x1: 0, y1: 0, x2: W, y2: 0, lineWidth: 1.5, lineColor: COULEURS.bleu },
        { type: 'line', x1: 0, y1: 3, x2: W, y2: 3, lineWidth: 0.8, lineColor: COULEURS.ambre },
      ],
      margin: [0, 0, 0, 14],
    },
    { text: texteCoupable(requete.titre.toLocaleUpperCase('fr-FR')), style: 'titre', alignment: 'center', margin: [0, 0, 0, 12] },
    ...blocsTexte(requete.blocsAvant, [0, 0, 0, 10]),
    ...tableauDocument({ ...requete, orientation }, options.surLigne),
    ...blocsTexte(requete.blocsApres, [0, 10, 0, 0]),
  ];
  if (requete.signable) content.push(blocSignature(requete, images));

  return {
    pageSize: 'A4',
    pageOrientation: orientation,
    pageMargins: [...MARGES_PAGE],
    defaultStyle: { font: options.police ?? 'Roboto', fontSize: geo.taillePolicePt, color: COULEURS.texte },
    styles: { titre: { fontSize: 13.5, bold: true, color: COULEURS.texte } },
    content,
    images: dictionnaire,
    footer: (page: number, total: number) => ({
      columns: [
        { width: '*', text: '' },
        { width: '*', text: textePied(orientation, page, total), alignment: 'right', fontSize: 7.5, color: COULEURS.discret2 },
      ],
      margin: [28, 8, 28, 16],
    }),
  };
}

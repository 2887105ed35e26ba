/**
 * The table of a module document as the engine takes it: measures by column count, density and
 * orientation, cell layouts, rules and zebra rows, and the cut around rows taller than half a page.
 */
import { geometrie, orientationOuPortrait } from '../geometrie';
import type { DispositionCellule } from '../preferences/disposition';
import type { RequeteDocument } from '../requete';
import { COULEURS, MARGES_PAGE, texteCoupable, type Noeud } from './noeuds';

/** PDF cell paddings of each density, in points. */
export const PADDINGS_PDF = Object.freeze({
  compact: { h: 3.5, v: 3 },
  normal: { h: 5, v: 4.8 },
  confort: { h: 7.5, v: 7.2 },
});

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
export function tableauDocument(requete: RequeteDocument, surLigne?: (faites: number, total: number) => void): Noeud[] {
  const geo = geometrie(requete.orientation);
  const taille = taillePoliceTableau(requete.entetes.length, requete.orientation);
  const largeurs = largeursTableau(requete);
  const nb = largeurs.length;
  const pad = paddingsCellule(requete.densiteTableau, requete.orientation);
  const alignCols = requete.alignements ?? [];

  // Made anew for each table: the engine writes its layout into the cells it lays out, and a
  // header shared by two tables comes out blank in the second.
  const entetes = () => (requete.entetes.length > 0 ? requete.entetes : ['']).map((t, i) => {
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
      table: { headerRows: 1, dontBreakRows: !s.cassable, widths: largeurs, body: [entetes(), ...s.lignes] },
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

/**
 * Shelf labels: an A4 sheet of labels in a grid, each with the article's designation, its sale
 * price and its code as a Code 128 barcode with the code in text below. Pure: the articles in,
 * the engine's description out (data only).
 */
import { formaterMontant } from '../../app/format';
import { dessinCodeBarre } from '../codebarre/dessin';
import type { DescriptionDocument, Noeud } from '../pdf/description';

export interface ArticleEtiquette {
  code: string;
  designation: string;
  prix: number;
}

/** Columns × rows of the sheets sold for labels. */
export const DISPOSITIONS_ETIQUETTES = [
  { id: '3x8', colonnes: 3, lignes: 8 },
  { id: '2x7', colonnes: 2, lignes: 7 },
  { id: '4x10', colonnes: 4, lignes: 10 },
] as const;
export type DispositionEtiquettes = (typeof DISPOSITIONS_ETIQUETTES)[number]['id'];

export interface OptionsEtiquettes {
  disposition: DispositionEtiquettes;
  /** Labels of each article (1 to 99). */
  copies: number;
  devise: string;
}

const POINTS_PAR_MM = 72 / 25.4;
const A4 = { largeur: 595.28, hauteur: 841.89 };
const MARGE = 5 * POINTS_PAR_MM;
const RETRAIT = 2.5 * POINTS_PAR_MM;
const CARACTERE = 0.52; // average Roboto glyph width, in em

/**
 * `texte` in at most `lignes` lines of about `parLigne` characters, cut after a whole word with an
 * ellipsis when it is longer (a word longer than a line is cut inside).
 */
export function couperDesignation(texte: string, parLigne: number, lignes: number): string {
  const propre = texte.replace(/\s+/g, ' ').trim();
  const max = Math.max(4, Math.floor(parLigne) * lignes);
  if (propre.length <= max) return propre;
  const coupe = propre.slice(0, max - 1);
  const espace = coupe.lastIndexOf(' ');
  return `${(espace > max / 2 ? coupe.slice(0, espace) : coupe).replace(/[\s,;:.–-]+$/, '')}…`;
}

function etiquette(a: ArticleEtiquette, largeur: number, hauteur: number, devise: string): Noeud {
  const utile = largeur - 2 * RETRAIT;
  const taille = hauteur < 90 ? 7.5 : 9;
  // One column of the label's width holds it all: a positioned node would otherwise wrap and
  // align its texts on the page's width.
  return {
    columns: [
      {
        width: utile,
        stack: [
          { text: couperDesignation(a.designation, utile / (taille * CARACTERE), 2), fontSize: taille, bold: true, lineHeight: 1.05 },
          { text: formaterMontant(a.prix, devise), fontSize: taille + 3, bold: true, margin: [0, 1, 0, 2] },
          dessinCodeBarre(a.code, { largeur: utile, hauteur: Math.max(16, hauteur * 0.28) }),
          { text: a.code, fontSize: 6.5, alignment: 'center', margin: [0, 1, 0, 0] },
        ],
      },
    ],
  };
}

export function descriptionEtiquettes(articles: readonly ArticleEtiquette[], options: OptionsEtiquettes): DescriptionDocument {
  const grille = DISPOSITIONS_ETIQUETTES.find((d) => d.id === options.disposition) ?? DISPOSITIONS_ETIQUETTES[0];
  const copies = Math.min(99, Math.max(1, Math.floor(options.copies) || 1));
  const largeur = (A4.largeur - 2 * MARGE) / grille.colonnes;
  const hauteur = (A4.hauteur - 2 * MARGE) / grille.lignes;
  const toutes = articles.flatMap((a) => Array.from({ length: copies }, () => etiquette(a, largeur, hauteur, options.devise)));
  const parPage = grille.colonnes * grille.lignes;
  // Each label at its place in the grid: the flow of the page never moves them.
  const content: Noeud[] = toutes.map((noeud, i) => {
    const place = i % parPage;
    const x = MARGE + (place % grille.colonnes) * largeur;
    const y = MARGE + Math.floor(place / grille.colonnes) * hauteur;
    const finDePage = place === parPage - 1 && i < toutes.length - 1;
    return { stack: [{ ...noeud, absolutePosition: { x: x + RETRAIT, y: y + RETRAIT } }], ...(finDePage ? { pageBreak: 'after' } : {}) };
  });
  return {
    info: { title: 'Étiquettes code-barres' },
    pageSize: 'A4',
    pageOrientation: 'portrait',
    pageMargins: [MARGE, MARGE, MARGE, MARGE],
    content: content.length ? content : [{ text: 'Aucun article sélectionné.' }],
  };
}

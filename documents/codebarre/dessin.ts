/** A Code 128 barcode drawn as vector bars for the PDF engine (no picture: it stays sharp at any size). */
import { largeursBarres, MARGE_CLAIRE } from './code128';

export interface OptionsDessin {
  /** Width available for the code with its white margins, in points. */
  largeur: number;
  /** Height of the bars, in points. */
  hauteur: number;
}

/**
 * The engine's canvas of `texte`'s bars, centred in `largeur` at the widest module that fits it
 * (never wider than 1 pt a module), with its white margins on both sides. The canvas is `largeur`
 * wide and places its bars itself: the engine's own alignment would centre them on the page.
 */
export function dessinCodeBarre(texte: string, { largeur, hauteur }: OptionsDessin): Record<string, unknown> {
  const largeurs = largeursBarres(texte);
  const modules = largeurs.reduce((s, l) => s + l, 0) + 2 * MARGE_CLAIRE;
  const module = Math.min(1, largeur / modules);
  const rectangles: Record<string, unknown>[] = [];
  let x = (largeur - modules * module) / 2 + MARGE_CLAIRE * module;
  largeurs.forEach((l, i) => {
    if (i % 2 === 0) rectangles.push({ type: 'rect', x, y: 0, w: l * module, h: hauteur, color: '#000000' });
    x += l * module;
  });
  return { canvas: rectangles, width: largeur };
}

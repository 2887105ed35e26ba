/**
 * What a change to the PDF engine's build is made of: literal replacements of the pinned build's
 * code, each to be found exactly once, and what its own check expects of the engine it gives.
 */

export interface Correctif {
  nom: string;
  avant: string;
  apres: string;
}

/**
 * The check of one change, run on the stock engine with that change alone (and the ones it is
 * written over), over documents rendered one after the other on one engine.
 */
export type Controle =
  /** Every file byte for byte as the stock engine writes it. */
  | { attendu: 'meme-fichier' }
  /** The same file once written without compression; compressed, the same pages and text. */
  | { attendu: 'meme-fichier-sans-compression' }
  /** The same pages, text and word boxes, with less of what it saves (by `facteur` when given). */
  | { attendu: 'memes-pages'; moins: 'octets' | 'objets-texte'; facteur?: number };

export interface Changement {
  nom: string;
  correctifs: readonly Correctif[];
  /** A change that is not a literal replacement, applied after its replacements. */
  transformer?: (code: string) => string;
  /** Changes whose code this one's replacements are written over. */
  requiert?: readonly Changement[];
  controle: Controle;
}

/** The engine's own source files use CRLF line ends. */
export const lignes = (...l: string[]): string => l.join('\r\n');

/** What every PDF description of the application shares: its colours, page margins, node type and long-word rule. */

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

export const MARGES_PAGE: [number, number, number, number] = [28, 28, 28, 42];

/** A loose view of the engine's description: plain data, plus the footer and table layout functions. */
export type Noeud = Record<string, unknown>;
export interface DescriptionDocument extends Noeud {
  content: Noeud[];
  images?: Record<string, string>;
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


/**
 * Code 128 barcodes (code set B, then code set C for runs of digits), as the widths of their bars
 * and spaces in modules. Pure: drawn as vector bars by `dessin.ts`.
 */

/** Bar, space, bar, space… widths of each symbol value 0–105, and the stop (106). */
const MOTIFS = [
  '212222', '222122', '222221', '121223', '121322', '131222', '122213', '122312', '132212', '221213',
  '221312', '231212', '112232', '122132', '122231', '113222', '123122', '123221', '223211', '221132',
  '221231', '213212', '223112', '312131', '311222', '321122', '321221', '312212', '322112', '322211',
  '212123', '212321', '232121', '111323', '131123', '131321', '112313', '132113', '132311', '211313',
  '231113', '231311', '112133', '112331', '132131', '113123', '113321', '133121', '313121', '211331',
  '231131', '213113', '213311', '213131', '311123', '311321', '331121', '312113', '312311', '332111',
  '314111', '221411', '431111', '111224', '111422', '121124', '121421', '141122', '141221', '112214',
  '112412', '122114', '122411', '142112', '142211', '241211', '221114', '413111', '241112', '134111',
  '111242', '121142', '121241', '114212', '124112', '124211', '411212', '421112', '421211', '212141',
  '214121', '412121', '111143', '111341', '131141', '114113', '114311', '411113', '411311', '113141',
  '114131', '311141', '411131', '211412', '211214', '211232', '2331112',
] as const;

export const DEPART_B = 104;
export const DEPART_C = 105;
export const PASSER_B = 100;
export const PASSER_C = 99;
export const ARRET = 106;
/** White modules each side, as the standard asks for a reader to find the code. */
export const MARGE_CLAIRE = 10;

export class ErreurCodeBarre extends Error {
  override name = 'ErreurCodeBarre';
}

/** The widths of a symbol value's bars and spaces. */
export function motif(valeur: number): readonly number[] {
  const m = MOTIFS[valeur];
  if (m === undefined) throw new ErreurCodeBarre(`Symbole Code 128 inconnu : ${valeur}`);
  return [...m].map(Number);
}

const estChiffre = (c: string) => c >= '0' && c <= '9';

/** Length of the run of digits starting at `i`. */
function chiffresDepuis(texte: string, i: number): number {
  let n = 0;
  while (i + n < texte.length && estChiffre(texte[i + n]!)) n += 1;
  return n;
}

/**
 * The symbol values of `texte`, start and check symbol included, stop excluded. Set C (two digits a
 * symbol) is used for a run of at least four digits (six inside the text), set B for the rest;
 * only printable ASCII can be encoded.
 */
export function symboles(texte: string): number[] {
  if (texte.length === 0) throw new ErreurCodeBarre('Code vide : rien à coder.');
  for (const c of texte) {
    const code = c.charCodeAt(0);
    if (c.length !== 1 || code < 32 || code > 126) throw new ErreurCodeBarre(`Caractère impossible en Code 128 : « ${c} »`);
  }
  const valeurs: number[] = [];
  let jeu: 'B' | 'C' | undefined;
  let i = 0;
  while (i < texte.length) {
    const chiffres = chiffresDepuis(texte, i);
    const seuil = i === 0 || i + chiffres === texte.length ? 4 : 6;
    if (chiffres >= seuil) {
      // An odd run leaves its first digit in set B, so that set C takes pairs to the run's end.
      if (chiffres % 2 === 1) {
        if (jeu !== 'B') valeurs.push(jeu === undefined ? DEPART_B : PASSER_B);
        jeu = 'B';
        valeurs.push(texte.charCodeAt(i) - 32);
        i += 1;
      }
      if (jeu !== 'C') valeurs.push(jeu === undefined ? DEPART_C : PASSER_C);
      jeu = 'C';
      const fin = i + (chiffres - (chiffres % 2));
      for (; i < fin; i += 2) valeurs.push(Number(texte.slice(i, i + 2)));
      continue;
    }
    if (jeu !== 'B') valeurs.push(jeu === undefined ? DEPART_B : PASSER_B);
    jeu = 'B';
    valeurs.push(texte.charCodeAt(i) - 32);
    i += 1;
  }
  const controle = valeurs.reduce((somme, v, position) => somme + v * Math.max(1, position), 0) % 103;
  valeurs.push(controle);
  return valeurs;
}

/** Bar, space, bar… widths in modules of the whole code, stop included, without the white margins. */
export function largeursBarres(texte: string): number[] {
  return [...symboles(texte), ARRET].flatMap(motif);
}

/**
 * QR Code symbols (Model 2) in byte mode at error-correction level L, versions 1 to 8, mask 000:
 * enough for the join links of the team screen. Drawn as an SVG image in a data URL.
 */

interface Version {
  cote: number;
  donnees: number;
  correctionParBloc: number;
  blocs: number;
  alignement: readonly number[];
}

const VERSIONS: readonly Version[] = [
  { cote: 21, donnees: 19, correctionParBloc: 7, blocs: 1, alignement: [] },
  { cote: 25, donnees: 34, correctionParBloc: 10, blocs: 1, alignement: [6, 18] },
  { cote: 29, donnees: 55, correctionParBloc: 15, blocs: 1, alignement: [6, 22] },
  { cote: 33, donnees: 80, correctionParBloc: 20, blocs: 1, alignement: [6, 26] },
  { cote: 37, donnees: 108, correctionParBloc: 26, blocs: 1, alignement: [6, 30] },
  { cote: 41, donnees: 136, correctionParBloc: 18, blocs: 2, alignement: [6, 34] },
  { cote: 45, donnees: 156, correctionParBloc: 20, blocs: 2, alignement: [6, 22, 38] },
  { cote: 49, donnees: 194, correctionParBloc: 24, blocs: 2, alignement: [6, 24, 42] },
];

/** Level L with mask 000, BCH-coded and masked. */
const INFORMATION_FORMAT = 30660;
/** Version information of versions 7 and 8 (none below). */
const INFORMATION_VERSION: Readonly<Record<number, number>> = { 7: 31892, 8: 34236 };
export const OCTETS_MAX = 192;
const SOURDINE = 4;

// GF(256) over x^8 + x^4 + x^3 + x^2 + 1; the exponent table is doubled so a sum of logarithms needs no reduction.
const EXP = new Uint8Array(512);
const LOG = new Uint8Array(256);
{
  let x = 1;
  for (let i = 0; i < 255; i += 1) {
    EXP[i] = x;
    LOG[x] = i;
    x <<= 1;
    if (x & 0x100) x ^= 285;
  }
  for (let i = 255; i < 512; i += 1) EXP[i] = EXP[i - 255];
}

function multiplier(a: number, b: number): number {
  return a === 0 || b === 0 ? 0 : EXP[LOG[a] + LOG[b]];
}

const generateurs = new Map<number, Uint8Array>();

/** Coefficients of the product of (x − α^i), i < degre, highest first. */
function generateur(degre: number): Uint8Array {
  const connu = generateurs.get(degre);
  if (connu) return connu;
  let poly = Uint8Array.of(1);
  for (let i = 0; i < degre; i += 1) {
    const suivant = new Uint8Array(poly.length + 1);
    for (let j = 0; j < poly.length; j += 1) {
      suivant[j] ^= poly[j];
      suivant[j + 1] ^= multiplier(poly[j], EXP[i]);
    }
    poly = suivant;
  }
  generateurs.set(degre, poly);
  return poly;
}

/** Remainder of bloc · x^n divided by the generator of degree n. */
export function correctionErreurs(bloc: readonly number[], n: number): number[] {
  const gen = generateur(n);
  const reste = new Array<number>(n).fill(0);
  for (const octet of bloc) {
    const facteur = octet ^ reste[0];
    reste.shift();
    reste.push(0);
    for (let j = 0; j < n; j += 1) reste[j] ^= multiplier(gen[j + 1], facteur);
  }
  return reste;
}

/** Smallest version (1–8) holding the byte count, 8 beyond its capacity. */
export function versionPour(nombreOctets: number): number {
  const indice = VERSIONS.findIndex((v) => v.donnees >= nombreOctets + 2);
  return indice < 0 ? 8 : indice + 1;
}

function motsDeDonnees(octets: Uint8Array, v: Version): number[] {
  const bits: number[] = [];
  const pousser = (valeur: number, longueur: number) => {
    for (let i = longueur - 1; i >= 0; i -= 1) bits.push((valeur >>> i) & 1);
  };
  pousser(0b0100, 4);
  pousser(octets.length, 8);
  for (const o of octets) pousser(o, 8);
  const capacite = v.donnees * 8;
  for (let i = 0; i < 4 && bits.length < capacite; i += 1) bits.push(0);
  while (bits.length % 8 !== 0) bits.push(0);
  const mots: number[] = [];
  for (let i = 0; i < bits.length; i += 8) mots.push(bits.slice(i, i + 8).reduce((a, b) => (a << 1) | b, 0));
  for (let bourrage = 236; mots.length < v.donnees; bourrage = bourrage === 236 ? 17 : 236) mots.push(bourrage);
  return mots;
}

function entrelacer(donnees: number[], v: Version): number[] {
  const taille = donnees.length / v.blocs;
  const blocs = Array.from({ length: v.blocs }, (_, b) => donnees.slice(b * taille, (b + 1) * taille));
  const corrections = blocs.map((bloc) => correctionErreurs(bloc, v.correctionParBloc));
  const suite: number[] = [];
  for (let i = 0; i < taille; i += 1) for (const bloc of blocs) suite.push(bloc[i]);
  for (let i = 0; i < v.correctionParBloc; i += 1) for (const c of corrections) suite.push(c[i]);
  return suite;
}

/** A square of modules (true = dark), row by row. */
export interface MatriceQr {
  version: number;
  cote: number;
  modules: boolean[][];
  /** Modules of the fixed patterns and reserved areas, which data placement skips. */
  fonction: boolean[][];
  /** The bytes actually encoded (at most 192). */
  octets: Uint8Array;
}

/** The module matrix of a text: UTF-8, cut to its first 192 bytes when longer. */
export function matriceQr(texte: string): MatriceQr {
  const tout = new TextEncoder().encode(texte);
  const octets = tout.length > OCTETS_MAX ? tout.subarray(0, OCTETS_MAX) : tout;
  const numero = versionPour(octets.length);
  const v = VERSIONS[numero - 1];
  const S = v.cote;
  const modules = Array.from({ length: S }, () => new Array<boolean>(S).fill(false));
  const fonction = Array.from({ length: S }, () => new Array<boolean>(S).fill(false));
  const poser = (r: number, c: number, sombre: boolean) => {
    modules[r][c] = sombre;
    fonction[r][c] = true;
  };

  // Finder patterns with their separators.
  for (const [r0, c0] of [[0, 0], [0, S - 7], [S - 7, 0]]) {
    for (let dr = -1; dr <= 7; dr += 1) {
      for (let dc = -1; dc <= 7; dc += 1) {
        const r = r0 + dr;
        const c = c0 + dc;
        if (r < 0 || c < 0 || r >= S || c >= S) continue;
        const bord = Math.max(Math.abs(dr - 3), Math.abs(dc - 3));
        poser(r, c, bord !== 2 && bord !== 4);
      }
    }
  }
  // Timing patterns.
  for (let i = 8; i <= S - 9; i += 1) {
    poser(6, i, i % 2 === 0);
    poser(i, 6, i % 2 === 0);
  }
  // Alignment patterns, except where they would sit on a finder.
  for (const r of v.alignement) {
    for (const c of v.alignement) {
      if ((r === 6 && c === 6) || (r === 6 && c === S - 7) || (r === S - 7 && c === 6)) continue;
      for (let dr = -2; dr <= 2; dr += 1) {
        for (let dc = -2; dc <= 2; dc += 1) poser(r + dr, c + dc, Math.max(Math.abs(dr), Math.abs(dc)) !== 1);
      }
    }
  }
  poser(S - 8, 8, true);
  // Format areas reserved now, written after masking.
  for (let i = 0; i < 9; i += 1) {
    if (i !== 6) {
      fonction[8][i] = true;
      fonction[i][8] = true;
    }
  }
  for (let i = 0; i < 8; i += 1) {
    fonction[8][S - 1 - i] = true;
    fonction[S - 1 - i][8] = true;
  }
  const infoVersion = INFORMATION_VERSION[numero];
  if (infoVersion !== undefined) {
    for (let i = 0; i < 18; i += 1) {
      const bit = ((infoVersion >>> i) & 1) === 1;
      poser(Math.floor(i / 3), S - 11 + (i % 3), bit);
      poser(S - 11 + (i % 3), Math.floor(i / 3), bit);
    }
  }

  // Data placement in column pairs from the right, alternately upwards and downwards, masked with 000.
  const suite = entrelacer(motsDeDonnees(octets, v), v);
  const totalBits = suite.length * 8;
  let indiceBit = 0;
  let montee = true;
  for (let droite = S - 1; droite > 0; droite -= 2) {
    if (droite === 6) droite -= 1;
    for (let pas = 0; pas < S; pas += 1) {
      const r = montee ? S - 1 - pas : pas;
      for (const c of [droite, droite - 1]) {
        if (fonction[r][c]) continue;
        let bit = false;
        if (indiceBit < totalBits) {
          bit = ((suite[indiceBit >>> 3] >>> (7 - (indiceBit & 7))) & 1) === 1;
          indiceBit += 1;
        }
        modules[r][c] = (r + c) % 2 === 0 ? !bit : bit;
      }
    }
    montee = !montee;
  }

  for (let i = 0; i < 15; i += 1) {
    const bit = ((INFORMATION_FORMAT >>> i) & 1) === 1;
    if (i < 6) modules[i][8] = bit;
    else if (i === 6) modules[7][8] = bit;
    else if (i === 7) modules[8][8] = bit;
    else modules[S - 15 + i][8] = bit;
    if (i < 8) modules[8][S - 1 - i] = bit;
    else if (i === 8) modules[8][7] = bit;
    else modules[8][14 - i] = bit;
  }
  return { version: numero, cote: S, modules, fonction, octets };
}

/** The SVG text of a matrix: a white square and one dark path, four light modules of margin. */
export function svgQr(matrice: MatriceQr, taille: number): string {
  const vue = matrice.cote + 2 * SOURDINE;
  let chemin = '';
  matrice.modules.forEach((ligne, r) =>
    ligne.forEach((sombre, c) => {
      if (sombre) chemin += `M${c + SOURDINE},${r + SOURDINE}h1v1h-1z`;
    }),
  );
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${taille}" height="${taille}" viewBox="0 0 ${vue} ${vue}">` +
    `<rect width="100%" height="100%" fill="#FFFFFF"/><path d="${chemin}" fill="#111318"/></svg>`
  );
}

/** The QR code of a text as an SVG data URL of the given pixel size. */
export function encoderQrSvg(texte: string, taille = 220): string {
  // encodeURIComponent leaves exactly ASCII letters, digits and - _ . ! ~ * ' ( ) as they are.
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svgQr(matriceQr(texte), taille))}`;
}

/**
 * The PBKDF2 iterations as one WebAssembly function, assembled here byte by byte (no toolchain).
 *
 * Each iteration is two SHA-256 compressions of a single block whose second half is fixed padding
 * (a 32-byte digest after a 64-byte pad state). The code is generated fully unrolled: round
 * constants and the padding words folded into the arithmetic, the working variables in locals (the
 * eight variables renamed round to round instead of moved), and the majority function sharing one
 * XOR with the next round. Where the engine has 128-bit SIMD, the message schedule is computed four
 * words at a time in vector lanes, which run beside the scalar rounds instead of competing with them;
 * with the rounds' additions ordered by readiness, this form runs about twice as fast as the scalar
 * one in Chromium (itself 1.3 to 2 times as fast as script). The scalar form stays for engines
 * without SIMD.
 *
 * Memory layout of the module's own memory, as 32-bit words: inner pad state 0..7, outer pad state
 * 8..15, the running U 16..23, the running XOR T 24..31 (then, in the SIMD form, the 64 words
 * W + K of the compression under way). `iterer(n)` advances U and T by n iterations.
 */

import { CONSTANTES_SHA256 } from './compression-sha256';
import { iterationsScript, pbkdf2HmacSha256, type IterationsPbkdf2 } from './pbkdf2';

/** Words of the module's memory the caller fills and reads back. */
export const MOTS = { interne: 0, externe: 8, u: 16, t: 24 } as const;

// ---- Expressions over locals, folded where their operands are known ----

type Binaire = 'add' | 'xor' | 'and' | 'or' | 'rotr' | 'shr';
type Expr =
  | { t: 'local'; i: number }
  | { t: 'const'; v: number }
  | { t: 'tee'; i: number; a: Expr }
  | { t: Binaire; a: Expr; b: Expr }
  /** An i32 at a fixed byte address of the module's memory. */
  | { t: 'load'; octet: number }
  /** A 128-bit operation: its operands, then its code after the SIMD prefix and its immediates. */
  | { t: 'simd'; code: number; args: Expr[]; imm: number[] }
  | { t: 'v128'; mots: number[] };

const local = (i: number): Expr => ({ t: 'local', i });
const constante = (v: number): Expr => ({ t: 'const', v: v | 0 });
const tee = (i: number, a: Expr): Expr => ({ t: 'tee', i, a });
const op = (t: Binaire, a: Expr, b: Expr): Expr => ({ t, a, b });
const xor = (a: Expr, b: Expr) => op('xor', a, b);
const and = (a: Expr, b: Expr) => op('and', a, b);
const rotr = (a: Expr, n: number) => op('rotr', a, constante(n));

const rotrConst = (v: number, n: number) => (v >>> n) | (v << (32 - n));

/** x ⋙ r1 ^ x ⋙ r2 ^ x (≫ or ⋙) r3, computed at generation time when x is known. */
function sigma(x: Expr, r1: number, r2: number, r3: number, decale: boolean): Expr {
  if (x.t === 'const') {
    const v = x.v;
    return constante(rotrConst(v, r1) ^ rotrConst(v, r2) ^ (decale ? v >>> r3 : rotrConst(v, r3)));
  }
  return xor(xor(rotr(x, r1), rotr(x, r2)), decale ? op('shr', x, constante(r3)) : rotr(x, r3));
}

/**
 * Sum in the order given (the first terms are added first, so they should be the ones ready
 * first), its known terms added up together at the start and zero dropped.
 */
function somme(...termes: Expr[]): Expr {
  let fixe = 0;
  const variables: Expr[] = [];
  for (const x of termes) {
    if (x.t === 'const') fixe = (fixe + x.v) | 0;
    else variables.push(x);
  }
  if (fixe !== 0 || variables.length === 0) variables.unshift(constante(fixe));
  return variables.reduce((a, b) => op('add', a, b));
}

// Four 32-bit lanes at once (WebAssembly's fixed-width SIMD), for the message schedule.
const CODES_SIMD = { load: 0x00, store: 0x0b, shuffle: 0x0d, splat: 0x11, remplacer: 0x1c, xor: 0x51, shl: 0xab, shr: 0xad, add: 0xae } as const;
const simd = (code: number, args: Expr[], imm: number[] = []): Expr => ({ t: 'simd', code, args, imm });
const vxor = (a: Expr, b: Expr) => simd(CODES_SIMD.xor, [a, b]);
const vadd = (a: Expr, b: Expr) => simd(CODES_SIMD.add, [a, b]);
const vconst = (mots: number[]): Expr => ({ t: 'v128', mots });
const ZERO = vconst([0, 0, 0, 0]);
/** Lanes 0..3 from `a`, 4..7 from `b`. */
const melanger = (a: Expr, b: Expr, voies: number[]) =>
  simd(CODES_SIMD.shuffle, [a, b], voies.flatMap((l) => [l * 4, l * 4 + 1, l * 4 + 2, l * 4 + 3]));
const vecteurDe = (mots: Expr[]) =>
  mots.slice(1).reduce((v, m, k) => simd(CODES_SIMD.remplacer, [v, m], [k + 1]), simd(CODES_SIMD.splat, [mots[0]]));

/** σ on four words at once: rotations as two shifts, the bits they keep never overlap. */
function sigmaVecteur(x: Expr, r1: number, r2: number, r3: number): Expr {
  const decaler = (code: number, n: number) => simd(code, [x, constante(n)]);
  const rot = (n: number) => vxor(decaler(CODES_SIMD.shr, n), decaler(CODES_SIMD.shl, 32 - n));
  return vxor(vxor(rot(r1), rot(r2)), decaler(CODES_SIMD.shr, r3));
}

// ---- The iteration as a list of assignments to locals and stores to memory ----

type Affectation = { local: number; valeur: Expr } | { octet: number; valeur: Expr; vecteur: boolean };

/** Byte address of the 64 words W + K of the compression under way (SIMD form). */
const OCTET_MOTS_CLES = 128;

interface Programme {
  /** i32 locals after the parameter, then 128-bit ones. */
  locauxI32: number;
  locauxV128: number;
  prologue: Affectation[];
  corps: Affectation[];
  epilogue: Affectation[];
}

/**
 * One iteration: the inner then the outer compression. `avecSimd`: the message schedule is
 * computed four words at a time in 128-bit lanes and stored with the round constants added, the
 * rounds reading W + K from memory; without it, everything is scalar.
 */
function programme(avecSimd: boolean): Programme {
  let locaux = 1; // local 0 is the parameter n
  const suite = (n: number) => Array.from({ length: n }, () => locaux++);
  const u = suite(8), digestInterne = suite(8), travail = suite(8);
  const t1 = locaux++;
  const xorAB = suite(2);
  // The scalar form keeps the pad states, T and the schedule's 16-word window in locals.
  const [interne, externe, t, fenetre] = avecSimd ? [[], [], [], []] : [suite(8), suite(8), suite(8), suite(16)];
  const locauxI32 = locaux - 1;
  // 128-bit locals: U and T (two halves each), two temporaries, the schedule's window of four vectors.
  const [u0, u1, t0, t1v, tmp, x] = avecSimd ? suite(6) : [];
  const fenetreV = avecSimd ? suite(4) : [];
  const locauxV128 = locaux - 1 - locauxI32;

  const corps: Affectation[] = [];
  const affecter = (l: number, valeur: Expr) => corps.push({ local: l, valeur });
  const stocker = (octet: number, valeur: Expr) => corps.push({ octet, valeur, vecteur: true });
  // The block after the 32-byte digest: 0x80, zeros, then the bit length of 64 + 32 bytes.
  const remplissage = [0x80000000, 0, 0, 0, 0, 0, 0, 768];
  const K = CONSTANTES_SHA256;

  /** Schedule words 16 + 4g .. 19 + 4g from the four vectors before them, stored with K added. */
  function groupeSimd(g: number): void {
    const [a, b, c, d] = [0, 1, 2, 3].map((k) => local(fenetreV[(g + k) % 4]));
    const mot = 16 + 4 * g;
    affecter(tmp, melanger(a, b, [1, 2, 3, 4]));
    affecter(x, vadd(vadd(a, melanger(c, d, [1, 2, 3, 4])), sigmaVecteur(local(tmp), 7, 18, 3)));
    // σ1 reads the two words before: first the two lanes they feed, then the two after them.
    affecter(tmp, melanger(d, ZERO, [2, 3, 4, 5]));
    affecter(x, vadd(local(x), sigmaVecteur(local(tmp), 17, 19, 10)));
    affecter(tmp, melanger(ZERO, local(x), [0, 1, 4, 5]));
    affecter(fenetreV[g % 4], vadd(local(x), sigmaVecteur(local(tmp), 17, 19, 10)));
    stocker(OCTET_MOTS_CLES + mot * 4, vadd(local(fenetreV[g % 4]), vconst([...K.subarray(mot, mot + 4)])));
  }

  /**
   * 64 rounds from `etat` (eight expressions), then `etat` added again (the chaining value) into
   * `sortie`. `motCle(r)` gives W + K of round r; `avantTour(r)` emits what must precede it.
   */
  function rondes(etat: Expr[], motCle: (r: number) => Expr, avantTour: (r: number) => void, sortie: number[]): void {
    const v = travail.slice(); // v[0..7] = a..h, as locals
    for (let i = 0; i < 8; i++) affecter(v[i], etat[i]);
    // a ^ b of the previous round is b ^ c of this one.
    affecter(xorAB[1], xor(local(v[1]), local(v[2])));
    for (let r = 0; r < 64; r++) {
      avantTour(r);
      const [a, b, , d, e, f, g, h] = v.map(local);
      const abPrecedent = xorAB[(r + 1) % 2];
      const ab = xorAB[r % 2];
      const ch = xor(g, and(e, xor(f, g)));
      const maj = xor(b, and(tee(ab, xor(a, b)), local(abPrecedent)));
      // Terms in the order they are ready, so that each new e and a waits for as few additions as
      // possible after the previous round's: h + W + K is known rounds ahead, the σ of e last.
      affecter(t1, somme(h, motCle(r), ch, sigma(e, 6, 11, 25, false)));
      affecter(v[3], somme(d, local(t1)));
      affecter(v[7], somme(sigma(a, 2, 13, 22, false), maj, local(t1)));
      // New a is the old h slot, new e the old d slot; the rest shift by one.
      v.unshift(v.pop()!);
    }
    for (let i = 0; i < 8; i++) affecter(sortie[i], somme(etat[i], local(v[i])));
  }

  function compressionScalaire(etat: number[], message: Expr[], sortie: number[]): void {
    const w = message.slice();
    const avantTour = (r: number) => {
      if (r < 16) return;
      const s = somme(sigma(w[r - 2], 17, 19, 10, true), w[r - 7], sigma(w[r - 15], 7, 18, 3, true), w[r - 16]);
      if (s.t === 'const') w[r] = s;
      else {
        affecter(fenetre[r % 16], s);
        w[r] = local(fenetre[r % 16]);
      }
    };
    rondes(etat.map(local), (r) => somme(constante(K[r]), w[r]), avantTour, sortie);
  }

  /** `message`: the first eight words as two vectors; the last eight are the fixed padding. */
  function compressionSimd(etatOctet: number, message: [Expr, Expr], sortie: number[]): void {
    affecter(fenetreV[0], message[0]);
    affecter(fenetreV[1], message[1]);
    affecter(fenetreV[2], vconst(remplissage.slice(0, 4)));
    affecter(fenetreV[3], vconst(remplissage.slice(4)));
    for (let k = 0; k < 2; k++) stocker(OCTET_MOTS_CLES + 16 * k, vadd(local(fenetreV[k]), vconst([...K.subarray(4 * k, 4 * k + 4)])));
    const motCle = (r: number) =>
      r >= 8 && r < 16 ? constante(K[r] + remplissage[r - 8]) : { t: 'load' as const, octet: OCTET_MOTS_CLES + r * 4 };
    const etat = Array.from({ length: 8 }, (_, i): Expr => ({ t: 'load', octet: etatOctet + i * 4 }));
    // Each group of four schedule words is computed sixteen rounds before its first use.
    rondes(etat, motCle, (r) => r % 4 === 0 && r < 48 && groupeSimd(r / 4), sortie);
  }

  const memoire = (mots: number, l: number): Affectation => ({ local: l, valeur: { t: 'load', octet: mots * 4 } });
  const ecrire = (mots: number, l: number, vecteur = false): Affectation => ({ octet: mots * 4, valeur: local(l), vecteur });
  if (!avecSimd) {
    compressionScalaire(interne, [...u.map(local), ...remplissage.map(constante)], digestInterne);
    compressionScalaire(externe, [...digestInterne.map(local), ...remplissage.map(constante)], u);
    for (let i = 0; i < 8; i++) affecter(t[i], xor(local(t[i]), local(u[i])));
    const prologue = [MOTS.interne, MOTS.externe, MOTS.u, MOTS.t].flatMap((d, k) =>
      [interne, externe, u, t][k].map((l, i) => memoire(d + i, l)),
    );
    const epilogue = [MOTS.u, MOTS.t].flatMap((d, k) => [u, t][k].map((l, i) => ecrire(d + i, l)));
    return { locauxI32, locauxV128: 0, prologue, corps, epilogue };
  }
  compressionSimd(MOTS.interne * 4, [local(u0), local(u1)], digestInterne);
  compressionSimd(MOTS.externe * 4, [vecteurDe(digestInterne.slice(0, 4).map(local)), vecteurDe(digestInterne.slice(4).map(local))], u);
  affecter(u0, vecteurDe(u.slice(0, 4).map(local)));
  affecter(u1, vecteurDe(u.slice(4).map(local)));
  affecter(t0, vxor(local(t0), local(u0)));
  affecter(t1v, vxor(local(t1v), local(u1)));
  const moities = [[MOTS.u, u0], [MOTS.u + 4, u1], [MOTS.t, t0], [MOTS.t + 4, t1v]];
  const prologue = moities.map(([d, l]): Affectation => ({ local: l, valeur: simd(CODES_SIMD.load, [constante(0)], [4, ...leb128(d * 4)]) }));
  const epilogue = moities.map(([d, l]) => ecrire(d, l, true));
  return { locauxI32, locauxV128, prologue, corps, epilogue };
}

// ---- Binary encoding ----

function uleb(sortie: number[], n: number): void {
  do {
    let octet = n & 0x7f;
    n >>>= 7;
    if (n) octet |= 0x80;
    sortie.push(octet);
  } while (n);
}

const leb128 = (n: number) => {
  const octets: number[] = [];
  uleb(octets, n);
  return octets;
};

function sleb(sortie: number[], n: number): void {
  for (;;) {
    const octet = n & 0x7f;
    n >>= 7;
    if ((n === 0 && !(octet & 0x40)) || (n === -1 && octet & 0x40)) return void sortie.push(octet);
    sortie.push(octet | 0x80);
  }
}

const CODES = { add: 0x6a, and: 0x71, or: 0x72, xor: 0x73, shr: 0x76, rotr: 0x78 } as const;
const LOCAL_GET = 0x20, LOCAL_SET = 0x21, LOCAL_TEE = 0x22, I32_CONST = 0x41, I32_LOAD = 0x28, I32_STORE = 0x36;
const PREFIXE_SIMD = 0xfd, V128_CONST = 0x0c;

function emettre(code: number[], e: Expr): void {
  switch (e.t) {
    case 'local':
      code.push(LOCAL_GET);
      return uleb(code, e.i);
    case 'const':
      code.push(I32_CONST);
      return sleb(code, e.v);
    case 'tee':
      emettre(code, e.a);
      code.push(LOCAL_TEE);
      return uleb(code, e.i);
    case 'load':
      code.push(I32_CONST, 0, I32_LOAD, 2);
      return uleb(code, e.octet);
    case 'simd':
      for (const a of e.args) emettre(code, a);
      code.push(PREFIXE_SIMD);
      uleb(code, e.code);
      return void code.push(...e.imm);
    case 'v128':
      code.push(PREFIXE_SIMD, V128_CONST);
      for (const m of e.mots) code.push(m & 0xff, (m >>> 8) & 0xff, (m >>> 16) & 0xff, m >>> 24);
      return;
    default:
      emettre(code, e.a);
      emettre(code, e.b);
      code.push(CODES[e.t]);
  }
}

function emettreAffectation(code: number[], a: Affectation): void {
  if ('local' in a) {
    emettre(code, a.valeur);
    code.push(LOCAL_SET);
    return uleb(code, a.local);
  }
  code.push(I32_CONST, 0);
  emettre(code, a.valeur);
  if (a.vecteur) code.push(PREFIXE_SIMD, CODES_SIMD.store, 4);
  else code.push(I32_STORE, 2);
  uleb(code, a.octet);
}

const nom = (texte: string) => [texte.length, ...Array.from(texte, (c) => c.charCodeAt(0))];

/**
 * The module's bytes: one exported memory page `memoire` and the function `iterer(n: i32)`;
 * `avecSimd`: its message schedule in 128-bit lanes (engines without them refuse the module).
 */
export function octetsModulePbkdf2(avecSimd = true): Uint8Array<ArrayBuffer> {
  const p = programme(avecSimd);
  const code: number[] = [p.locauxV128 ? 2 : 1]; // runs of locals: i32, then v128
  uleb(code, p.locauxI32);
  code.push(0x7f);
  if (p.locauxV128) {
    uleb(code, p.locauxV128);
    code.push(0x7b);
  }
  for (const a of p.prologue) emettreAffectation(code, a);
  // block { loop { br_if 1 (n == 0); iteration; n -= 1; br 0 } }
  code.push(0x02, 0x40, 0x03, 0x40, LOCAL_GET, 0, 0x45, 0x0d, 1);
  for (const a of p.corps) emettreAffectation(code, a);
  code.push(LOCAL_GET, 0, I32_CONST, 1, 0x6b, LOCAL_SET, 0, 0x0c, 0, 0x0b, 0x0b);
  for (const a of p.epilogue) emettreAffectation(code, a);
  code.push(0x0b);

  const tailleCode: number[] = [];
  uleb(tailleCode, code.length);
  const tailleSection: number[] = [];
  uleb(tailleSection, 1 + tailleCode.length + code.length);
  const debut = [
    0x00, 0x61, 0x73, 0x6d, 1, 0, 0, 0,
    1, 5, 1, 0x60, 1, 0x7f, 0, // types: (i32) -> ()
    3, 2, 1, 0, // function 0 has type 0
    5, 3, 1, 0, 1, // one memory of at least 1 page
  ];
  const exports = [2, ...nom('memoire'), 2, 0, ...nom('iterer'), 0, 0];
  debut.push(7, exports.length, ...exports, 10, ...tailleSection, 1, ...tailleCode);
  const module = new Uint8Array(debut.length + code.length);
  module.set(debut);
  module.set(code, debut.length);
  return module;
}

interface ExportsPbkdf2 {
  memoire: WebAssembly.Memory;
  iterer: (n: number) => void;
}

/**
 * Calls per slice: a freshly compiled function first runs in the engine's quick baseline tier and
 * its optimised code is only taken at the next call, so one call for all 600 000 iterations would
 * stay in the slow tier throughout.
 */
const TRANCHE = 1024;
/** Iterations of one probe of the function, and of the script slice run between two probes. */
const SONDE = 64;
const TRANCHE_SCRIPT = 4096;

/**
 * What the probes have seen of a function: once `optimisee`, the iterations go to it alone.
 * `script` is the fastest script slice so far per iteration: a slice can only be slowed (by the
 * engine still optimising the script, or by other work on the processor), never sped up.
 */
export interface SuiviOptimisation {
  optimisee: boolean;
  sondes: number;
  script: number;
}

interface FonctionCompilee extends SuiviOptimisation {
  exports: Promise<ExportsPbkdf2>;
}

/** The optimised function runs over twice as fast per iteration as the optimised script; its slow tier several times slower. */
const MARGE_OPTIMISEE = 1.5;

/**
 * Records one probe (`sonde` iterations of the function in `dureeSonde` ms) and the script slice
 * after it, and says whether the function now runs its optimised code: clearly faster than the
 * fastest script slice seen, from the second probe on (the first slices may still run the script
 * unoptimised, slow enough for the function's slow tier to look fast beside them).
 */
export function noterSonde(suivi: SuiviOptimisation, sonde: number, dureeSonde: number, tranche: number, dureeScript: number): boolean {
  if (tranche === 0) return suivi.optimisee; // the last iterations of a call: nothing to compare with
  suivi.sondes++;
  suivi.script = Math.min(suivi.script, dureeScript / tranche);
  if (suivi.sondes >= 2 && (dureeSonde / sonde) * MARGE_OPTIMISEE < suivi.script) suivi.optimisee = true;
  return suivi.optimisee;
}

/** Per thread, by form (with or without SIMD). */
const compilees = new Map<boolean, FonctionCompilee>();
let simdPris: boolean | undefined;

/** Whether this engine takes the SIMD form (fixed-width 128-bit SIMD came later to WebAssembly). */
function simdDisponible(): boolean {
  if (simdPris === undefined) {
    const octets = octetsModulePbkdf2(true);
    simdPris = WebAssembly.validate(octets);
    if (simdPris) compilees.set(true, compiler(octets));
  }
  return simdPris;
}

function compiler(octets: Uint8Array<ArrayBuffer>): FonctionCompilee {
  const exports = WebAssembly.instantiate(octets).then((r) => r.instance.exports as unknown as ExportsPbkdf2);
  return { exports, optimisee: false, sondes: 0, script: Infinity };
}

function compilee(avecSimd?: boolean): FonctionCompilee {
  const forme = avecSimd ?? simdDisponible();
  let c = compilees.get(forme);
  if (!c) {
    c = compiler(octetsModulePbkdf2(forme));
    compilees.set(forme, c);
  }
  return c;
}

/**
 * The iterations in WebAssembly, compiled once per thread (asynchronously: pages may not compile
 * a module this size synchronously on their main thread), in the SIMD form where the engine takes
 * it. Rejects where WebAssembly is missing or refused, so that the caller falls back to script.
 *
 * The engine optimises the function in the background after its first calls, and until then runs it
 * many times slower than script (a fresh worker waits about as long as a tenth of a derivation). So
 * script slices run meanwhile, each followed by a short probe of the function, and the rest goes to
 * the function once a probe runs clearly faster per iteration than the script does (`noterSonde`).
 */
export async function iterationsWasm(avecSimd?: boolean): Promise<IterationsPbkdf2> {
  const etat = compilee(avecSimd);
  const { memoire, iterer } = await etat.exports;
  return (interne, externe, u, t, n) => {
    const mots = new Int32Array(memoire.buffer, 0, 32);
    mots.set(interne, MOTS.interne);
    mots.set(externe, MOTS.externe);
    mots.set(u, MOTS.u);
    mots.set(t, MOTS.t);
    const relire = () => {
      u.set(mots.subarray(MOTS.u, MOTS.u + 8));
      t.set(mots.subarray(MOTS.t, MOTS.t + 8));
    };
    let reste = n;
    while (reste > 0 && !etat.optimisee) {
      const sonde = Math.min(reste, SONDE);
      const debutSonde = performance.now();
      iterer(sonde);
      const dureeSonde = performance.now() - debutSonde;
      reste -= sonde;
      relire();
      const tranche = Math.min(reste, TRANCHE_SCRIPT);
      const debutScript = performance.now();
      iterationsScript(interne, externe, u, t, tranche);
      const dureeScript = performance.now() - debutScript;
      reste -= tranche;
      mots.set(u, MOTS.u);
      mots.set(t, MOTS.t);
      noterSonde(etat, sonde, dureeSonde, tranche, dureeScript);
    }
    for (; reste > 0; reste -= TRANCHE) iterer(Math.min(reste, TRANCHE));
    relire();
  };
}

/** PBKDF2-HMAC-SHA-256 with the WebAssembly iterations, or the script ones where WebAssembly cannot run. */
export async function pbkdf2Rapide(secret: Uint8Array, sel: Uint8Array, iterations: number, octets: number): Promise<Uint8Array> {
  const iterer = await iterationsWasm().catch(() => iterationsScript);
  return pbkdf2HmacSha256(secret, sel, iterations, octets, iterer);
}

/** Pause between two warming rounds, and the most rounds tried for an engine that never speeds up. */
const PAUSE_PRECHAUFFAGE_MS = 8;
const TOURS_PRECHAUFFAGE = 100;

/**
 * Compiles the function and runs it on throw-away values until the engine's optimised code is in,
 * pausing between rounds so that a derivation asked meanwhile starts at once: done while the user
 * types, the digest at submit runs at full speed from its first iteration.
 */
export async function prechaufferIterations(): Promise<void> {
  const iterer = await iterationsWasm();
  const etat = compilee();
  const [interne, externe, u, t] = Array.from({ length: 4 }, () => new Int32Array(8));
  for (let tour = 0; tour < TOURS_PRECHAUFFAGE && !etat.optimisee; tour++) {
    iterer(interne, externe, u, t, SONDE + TRANCHE_SCRIPT);
    await new Promise((suite) => setTimeout(suite, PAUSE_PRECHAUFFAGE_MS));
  }
}

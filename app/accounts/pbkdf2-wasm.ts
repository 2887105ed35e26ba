/**
 * The PBKDF2 iterations as one WebAssembly function, assembled here byte by byte (no toolchain).
 *
 * Each iteration is two SHA-256 compressions of a single block whose second half is fixed padding
 * (a 32-byte digest after a 64-byte pad state). The code is generated fully unrolled: round
 * constants and the padding words folded into the arithmetic, the message schedule and the working
 * variables in locals (the eight variables renamed round to round instead of moved), and the
 * majority function sharing one XOR with the next round. Measured in V8, this runs 1.3 to 2 times
 * as fast as the same rounds in script.
 *
 * Memory layout of the module's own memory, as 32-bit words: inner pad state 0..7, outer pad state
 * 8..15, the running U 16..23, the running XOR T 24..31. `iterer(n)` advances U and T by n iterations.
 */

import { CONSTANTES_SHA256 } from '../store/sha256';
import { iterationsScript, pbkdf2HmacSha256, type IterationsPbkdf2 } from './pbkdf2';

/** Words of the module's memory the caller fills and reads back. */
export const MOTS = { interne: 0, externe: 8, u: 16, t: 24 } as const;

// ---- Expressions over i32 locals, folded where their operands are known ----

type Expr =
  | { t: 'local'; i: number }
  | { t: 'const'; v: number }
  | { t: 'tee'; i: number; a: Expr }
  | { t: 'add' | 'xor' | 'and' | 'or' | 'rotr' | 'shr'; a: Expr; b: Expr };

const local = (i: number): Expr => ({ t: 'local', i });
const constante = (v: number): Expr => ({ t: 'const', v: v | 0 });
const tee = (i: number, a: Expr): Expr => ({ t: 'tee', i, a });
const op = (t: 'add' | 'xor' | 'and' | 'or' | 'rotr' | 'shr', a: Expr, b: Expr): Expr => ({ t, a, b });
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

/** Sum with its known terms added up front and zero dropped. */
function somme(...termes: Expr[]): Expr {
  let fixe = 0;
  const variables: Expr[] = [];
  for (const x of termes) {
    if (x.t === 'const') fixe = (fixe + x.v) | 0;
    else variables.push(x);
  }
  if (fixe !== 0 || variables.length === 0) variables.push(constante(fixe));
  return variables.reduce((a, b) => op('add', a, b));
}

// ---- The iteration as a list of assignments to locals ----

interface Affectation {
  local: number;
  valeur: Expr;
}

function programme(): { locaux: number; corps: Affectation[]; interne: number[]; externe: number[]; u: number[]; t: number[] } {
  let locaux = 1; // local 0 is the parameter n
  const huit = () => Array.from({ length: 8 }, () => locaux++);
  const interne = huit(), externe = huit(), u = huit(), t = huit(), digestInterne = huit(), travail = huit();
  const fenetre = Array.from({ length: 16 }, () => locaux++);
  const t1 = locaux++;
  const xorAB = [locaux++, locaux++];
  const corps: Affectation[] = [];
  const affecter = (l: number, valeur: Expr) => corps.push({ local: l, valeur });
  // The block after the 32-byte digest: 0x80, zeros, then the bit length of 64 + 32 bytes.
  const remplissage = [0x80000000, 0, 0, 0, 0, 0, 0, 768].map(constante);

  function compression(etat: number[], message: Expr[], sortie: number[]): void {
    const v = travail.slice(); // v[0..7] = a..h, as locals
    for (let i = 0; i < 8; i++) affecter(v[i], local(etat[i]));
    const w = message.slice();
    // a ^ b of the previous round is b ^ c of this one.
    affecter(xorAB[1], xor(local(v[1]), local(v[2])));
    for (let r = 0; r < 64; r++) {
      if (r >= 16) {
        const s = somme(sigma(w[r - 2], 17, 19, 10, true), w[r - 7], sigma(w[r - 15], 7, 18, 3, true), w[r - 16]);
        if (s.t === 'const') w[r] = s;
        else {
          affecter(fenetre[r % 16], s);
          w[r] = local(fenetre[r % 16]);
        }
      }
      const [a, b, , d, e, f, g, h] = v.map(local);
      const abPrecedent = xorAB[(r + 1) % 2];
      const ab = xorAB[r % 2];
      const ch = xor(g, and(e, xor(f, g)));
      affecter(t1, somme(h, sigma(e, 6, 11, 25, false), ch, constante(CONSTANTES_SHA256[r]), w[r]));
      affecter(v[3], somme(d, local(t1)));
      const maj = xor(b, and(tee(ab, xor(a, b)), local(abPrecedent)));
      affecter(v[7], somme(local(t1), sigma(a, 2, 13, 22, false), maj));
      // New a is the old h slot, new e the old d slot; the rest shift by one.
      v.unshift(v.pop()!);
    }
    for (let i = 0; i < 8; i++) affecter(sortie[i], somme(local(etat[i]), local(v[i])));
  }

  compression(interne, [...u.map(local), ...remplissage], digestInterne);
  compression(externe, [...digestInterne.map(local), ...remplissage], u);
  for (let i = 0; i < 8; i++) affecter(t[i], xor(local(t[i]), local(u[i])));
  return { locaux, corps, interne, externe, u, t };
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
    default:
      emettre(code, e.a);
      emettre(code, e.b);
      code.push(CODES[e.t]);
  }
}

const nom = (texte: string) => [texte.length, ...Array.from(texte, (c) => c.charCodeAt(0))];

/** The module's bytes: one exported memory page `memoire` and the function `iterer(n: i32)`. */
export function octetsModulePbkdf2(): Uint8Array<ArrayBuffer> {
  const p = programme();
  const code: number[] = [1]; // one run of locals, all i32
  uleb(code, p.locaux - 1);
  code.push(0x7f);
  const memoire = (l: number, mot: number, ecrire: boolean) => {
    code.push(I32_CONST, 0);
    if (ecrire) {
      code.push(LOCAL_GET);
      uleb(code, l);
      code.push(I32_STORE, 2);
      uleb(code, mot * 4);
    } else {
      code.push(I32_LOAD, 2);
      uleb(code, mot * 4);
      code.push(LOCAL_SET);
      uleb(code, l);
    }
  };
  for (let i = 0; i < 8; i++) {
    memoire(p.interne[i], MOTS.interne + i, false);
    memoire(p.externe[i], MOTS.externe + i, false);
    memoire(p.u[i], MOTS.u + i, false);
    memoire(p.t[i], MOTS.t + i, false);
  }
  // block { loop { br_if 1 (n == 0); iteration; n -= 1; br 0 } }
  code.push(0x02, 0x40, 0x03, 0x40, LOCAL_GET, 0, 0x45, 0x0d, 1);
  for (const a of p.corps) {
    emettre(code, a.valeur);
    code.push(LOCAL_SET);
    uleb(code, a.local);
  }
  code.push(LOCAL_GET, 0, I32_CONST, 1, 0x6b, LOCAL_SET, 0, 0x0c, 0, 0x0b, 0x0b);
  for (let i = 0; i < 8; i++) {
    memoire(p.u[i], MOTS.u + i, true);
    memoire(p.t[i], MOTS.t + i, true);
  }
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

let instance: Promise<ExportsPbkdf2> | null = null;
/** Whether this thread's function has been seen running its optimised code. */
let optimisee = false;

/**
 * The iterations in WebAssembly, compiled once per thread (asynchronously: pages may not compile
 * a module this size synchronously on their main thread). Rejects where WebAssembly is missing
 * or refused, so that the caller falls back to script.
 *
 * The engine optimises the function in the background after its first calls, and until then runs it
 * many times slower than script (a fresh worker waits about as long as a tenth of a derivation). So
 * script slices run meanwhile, each followed by a short probe of the function, and the rest goes to
 * the function once a probe runs faster per iteration than the script slice did.
 */
export async function iterationsWasm(): Promise<IterationsPbkdf2> {
  instance ??= WebAssembly.instantiate(octetsModulePbkdf2()).then((r) => r.instance.exports as unknown as ExportsPbkdf2);
  const { memoire, iterer } = await instance;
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
    while (reste > 0 && !optimisee) {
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
      if (tranche > 0 && dureeSonde * tranche < dureeScript * sonde) optimisee = true;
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

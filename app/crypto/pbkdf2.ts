/**
 * PBKDF2-HMAC-SHA-256 in plain code, for pages without `crypto.subtle` (a collaborator's browser
 * reaching the LAN service over plain HTTP is not a secure context). Gives the same bytes as
 * Web Crypto's PBKDF2.
 *
 * Hand-written for a measured reason: `node bench/pbkdf2-bench.mjs` puts hash-wasm 4.13.0's PBKDF2
 * (its SHA-256 in WebAssembly, driven iteration by iteration from script) at 27.9× Web Crypto on the
 * page's thread (1 648 ms beside 59 ms), this code at 1.76× (104 ms), against a goal of at most 2.5×.
 *
 * Speed matters: 600 000 iterations are 1.2 million compressions. The HMAC key's inner and outer
 * pad states are computed once per call, and each iteration then costs exactly two compressions
 * with no allocation in the loop: in script here, or in generated WebAssembly (pbkdf2-wasm.ts),
 * faster.
 */

import { compresserMots, ETAT_INITIAL_SHA256, sha256Mots } from './compression-sha256';

const OCTETS_BLOC = 64;
/** Bit length of a message made of one 64-byte pad block and a 32-byte digest. */
const BITS_PAD_PLUS_EMPREINTE = (OCTETS_BLOC + 32) * 8;

/** State after compressing the key XOR-ed with `octetPad` (0x36 inner, 0x5c outer). */
function etatPad(cle: Uint8Array, octetPad: number, w: Int32Array): Int32Array {
  const etat = new Int32Array(ETAT_INITIAL_SHA256);
  for (let i = 0; i < 16; i++) {
    let mot = 0;
    for (let k = 0; k < 4; k++) mot = (mot << 8) | ((cle[i * 4 + k] ?? 0) ^ octetPad);
    w[i] = mot;
  }
  compresserMots(etat, w);
  return etat;
}

/**
 * Iterations 2..c of one output block: advances `u` (the last HMAC) and `t` (their XOR) by `n`
 * iterations, with the key's inner and outer pad states given.
 */
export type IterationsPbkdf2 = (interne: Int32Array, externe: Int32Array, u: Int32Array, t: Int32Array, n: number) => void;

/** The iterations in script: two compressions each over reused word buffers. */
export function iterationsScript(interne: Int32Array, externe: Int32Array, u: Int32Array, t: Int32Array, n: number): void {
  const w = new Int32Array(64);
  const h = new Int32Array(8);
  for (let k = 0; k < n; k++) {
    // Ui = HMAC(secret, Ui-1): both hashes are one block of 32 bytes after the pad state.
    h.set(interne);
    remplirBlocEmpreinte(w, u);
    compresserMots(h, w);
    exterieur(h, externe, w, u);
    for (let i = 0; i < 8; i++) t[i] ^= u[i];
  }
}

/** PBKDF2-HMAC-SHA-256 of `secret` (bytes) with `sel`, `octets` bytes long. */
export function pbkdf2HmacSha256(
  secret: Uint8Array,
  sel: Uint8Array,
  iterations: number,
  octets: number,
  iterer: IterationsPbkdf2 = iterationsScript,
): Uint8Array {
  if (!Number.isInteger(iterations) || iterations < 1) throw new Error("Nombre d'itérations invalide.");
  const w = new Int32Array(64);
  let cle = secret;
  if (cle.length > OCTETS_BLOC) {
    const e = new Int32Array(8);
    sha256Mots(e, w, null, cle);
    cle = motsEnOctets(e);
  }
  const interne = etatPad(cle, 0x36, w);
  const externe = etatPad(cle, 0x5c, w);

  const resultat = new Uint8Array(octets);
  const u = new Int32Array(8);
  const t = new Int32Array(8);
  const h = new Int32Array(8);
  const selEtIndice = new Uint8Array(sel.length + 4);
  selEtIndice.set(sel);
  for (let indiceBloc = 1, ecrits = 0; ecrits < octets; indiceBloc++) {
    new DataView(selEtIndice.buffer).setUint32(sel.length, indiceBloc);
    // U1 = HMAC(secret, sel || INT(i)): inner hash over arbitrary length, then the outer one.
    sha256Mots(h, w, interne, selEtIndice);
    exterieur(h, externe, w, u);
    t.set(u);
    iterer(interne, externe, u, t, iterations - 1);
    const bloc = motsEnOctets(t);
    const n = Math.min(32, octets - ecrits);
    resultat.set(bloc.subarray(0, n), ecrits);
    ecrits += n;
  }
  return resultat;
}

/** Puts the 8 words of a digest in w[0..7] followed by SHA-256 padding for a 96-byte message. */
function remplirBlocEmpreinte(w: Int32Array, empreinte: Int32Array): void {
  for (let i = 0; i < 8; i++) w[i] = empreinte[i];
  w[8] = 0x80000000;
  for (let i = 9; i < 15; i++) w[i] = 0;
  w[15] = BITS_PAD_PLUS_EMPREINTE;
}

/** Outer HMAC hash of the inner digest `h`, written to `sortie`. */
function exterieur(h: Int32Array, externe: Int32Array, w: Int32Array, sortie: Int32Array): void {
  remplirBlocEmpreinte(w, h);
  sortie.set(externe);
  compresserMots(sortie, w);
}

function motsEnOctets(mots: Int32Array): Uint8Array {
  const octets = new Uint8Array(mots.length * 4);
  const vue = new DataView(octets.buffer);
  for (let i = 0; i < mots.length; i++) vue.setUint32(i * 4, mots[i]);
  return octets;
}

import { afterEach, describe, expect, it, vi } from 'vitest';
import { iterationsScript, pbkdf2HmacSha256, type IterationsPbkdf2 } from './pbkdf2';
import { iterationsWasm, noterSonde, octetsModulePbkdf2, pbkdf2Rapide } from './pbkdf2-wasm';
import { VECTEURS_PBKDF2 } from './vecteurs.test-utils';

const texte = new TextEncoder();
const octetsEnHex = (o: Uint8Array) => Buffer.from(o).toString('hex');
const hexEnOctets = (h: string) => new Uint8Array(Buffer.from(h, 'hex'));

async function webCrypto(secret: Uint8Array<ArrayBuffer>, sel: Uint8Array<ArrayBuffer>, iterations: number, octets: number): Promise<string> {
  const cle = await crypto.subtle.importKey('raw', secret, 'PBKDF2', false, ['deriveBits']);
  const bits = await crypto.subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt: sel, iterations }, cle, octets * 8);
  return octetsEnHex(new Uint8Array(bits));
}

const iterateurs: [string, () => Promise<IterationsPbkdf2>][] = [
  ['script', async () => iterationsScript],
  ['WebAssembly with SIMD', () => iterationsWasm(true)],
  ['WebAssembly without SIMD', () => iterationsWasm(false)],
];

describe.each(iterateurs)('pbkdf2HmacSha256, iterations in %s', (_nom, iterateur) => {
  it.each(VECTEURS_PBKDF2.map((v) => [v.secret, v.sel, v.iterations, v]))('gives the vector of %j / %s, %i iterations', async (_s, _sel, _n, v) => {
    const iterer = await iterateur();
    expect(octetsEnHex(pbkdf2HmacSha256(texte.encode(v.secret), hexEnOctets(v.sel), v.iterations, v.octets, iterer))).toBe(v.attendu);
  }, 30_000);

  // Shapes where a hand-written HMAC goes wrong: keys around the 64-byte block (hashed when
  // longer), salts whose first inner hash spans one or two blocks, outputs of several blocks.
  const octets = (n: number, depart = 1) => Uint8Array.from({ length: n }, (_, i) => (i * 7 + depart) & 0xff);
  it.each([
    ['empty key and salt', new Uint8Array(0), new Uint8Array(0), 1, 32],
    ['64-byte key', octets(64), octets(16), 3, 32],
    ['65-byte key, hashed first', octets(65), octets(16), 3, 32],
    ['200-byte key', octets(200, 9), octets(5), 2, 32],
    ['55-byte salt (one padded block)', octets(6), octets(51), 4, 32],
    ['56-byte salt (two blocks)', octets(6), octets(52), 4, 32],
    ['120-byte salt', octets(6), octets(120), 2, 32],
    ['40 bytes out (two output blocks)', octets(6), octets(16), 50, 40],
    ['96 bytes out (three output blocks)', octets(6), octets(16), 7, 96],
    ['1 000 iterations', texte.encode('passé'), octets(16), 1000, 32],
  ])('gives the same bytes as Web Crypto: %s', async (_cas, secret, sel, iterations, longueur) => {
    const attendu = await webCrypto(secret, sel, iterations, longueur);
    expect(octetsEnHex(pbkdf2HmacSha256(secret, sel, iterations, longueur, await iterateur()))).toBe(attendu);
  });

  it.each([0, -1, 1.5, Number.NaN])('refuses %s iterations', async (n) => {
    const iterer = await iterateur();
    expect(() => pbkdf2HmacSha256(new Uint8Array(1), new Uint8Array(1), n, 32, iterer)).toThrow();
  });
});

describe('pbkdf2Rapide', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it.each([true, false])('runs iterations in WebAssembly exactly as in script, from any state (SIMD: %s)', async (avecSimd) => {
    const { instance } = await WebAssembly.instantiate(octetsModulePbkdf2(avecSimd));
    const { memoire, iterer } = instance.exports as { memoire: WebAssembly.Memory; iterer: (n: number) => void };
    const etat = Int32Array.from({ length: 32 }, (_, i) => (Math.imul(i + 1, 0x9e3779b9) ^ (i << 27)) | 0);
    const mots = new Int32Array(memoire.buffer, 0, 32);
    mots.set(etat);
    iterer(777);
    const [interne, externe, u, t] = [0, 8, 16, 24].map((d) => etat.slice(d, d + 8));
    iterationsScript(interne, externe, u, t, 777);
    expect([...mots.subarray(16, 32)]).toEqual([...u, ...t]);
  });

  it.each([true, false])('builds the same module every time, a valid one (SIMD: %s)', (avecSimd) => {
    const octets = octetsModulePbkdf2(avecSimd);
    expect(octets).toEqual(octetsModulePbkdf2(avecSimd));
    expect(WebAssembly.validate(octets)).toBe(true);
  });

  it('compiles the scalar form where the engine refuses SIMD, with the same bytes', async () => {
    const attendu = octetsEnHex(await pbkdf2Rapide(texte.encode('password'), texte.encode('salt'), 4096, 32));
    vi.spyOn(WebAssembly, 'validate').mockReturnValue(false);
    const compiler = vi.spyOn(WebAssembly, 'instantiate');
    vi.resetModules();
    const frais = await import('./pbkdf2-wasm');
    expect(octetsEnHex(await frais.pbkdf2Rapide(texte.encode('password'), texte.encode('salt'), 4096, 32))).toBe(attendu);
    expect(compiler).toHaveBeenCalledTimes(1);
    expect(compiler.mock.calls[0][0]).toEqual(octetsModulePbkdf2(false));
  });

  it('falls back to script where WebAssembly cannot run, with the same bytes', async () => {
    const attendu = octetsEnHex(await pbkdf2Rapide(texte.encode('password'), texte.encode('salt'), 4096, 32));
    vi.stubGlobal('WebAssembly', undefined);
    vi.resetModules(); // the compiled module is kept per thread: start from a fresh one
    const frais = await import('./pbkdf2-wasm');
    await expect(frais.iterationsWasm()).rejects.toThrow();
    expect(octetsEnHex(await frais.pbkdf2Rapide(texte.encode('password'), texte.encode('salt'), 4096, 32))).toBe(attendu);
  });
});

describe('noterSonde', () => {
  // Rounds of [probe ms for 64 iterations, script slice ms for 4096]; per iteration the optimised
  // function takes ~0.23 µs, optimised script ~0.56 µs, the function's slow tier 3 to 50 µs.
  it.each([
    ['the slow tier beside a script slice still unoptimised', [[2.4, 45.5], [0.3, 23.6]], false],
    ['the slow tier beside a slice slowed by other work', [[0.3, 2.3], [0.3, 30]], false],
    ['the slow tier, then the optimised code', [[0.3, 2.3], [0.3, 2.4], [0, 2.3]], true],
    ['optimised code at the first probe, taken at the second', [[0, 2.3]], false],
    ['optimised code at the first two probes', [[0, 2.3], [0, 2.5]], true],
    ['a reading one timer step above the optimised time', [[0.3, 2.3], [0.1, 2.3]], false],
  ])('%s', (_cas, tours, attendu) => {
    const suivi = { optimisee: false, sondes: 0, script: Infinity };
    for (const [sonde, script] of tours) noterSonde(suivi, 64, sonde, 4096, script);
    expect(suivi.optimisee).toBe(attendu);
  });

  it('learns nothing from a call too short for a script slice', () => {
    const suivi = { optimisee: false, sondes: 0, script: Infinity };
    for (let i = 0; i < 3; i++) noterSonde(suivi, 1, 0, 0, 0);
    expect(suivi.optimisee).toBe(false);
  });
});

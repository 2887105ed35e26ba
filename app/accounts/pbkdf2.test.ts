import { afterEach, describe, expect, it, vi } from 'vitest';
import { pbkdf2HmacSha256 } from './pbkdf2';
import { hacherSecret, hexEnOctets, octetsEnHex } from './secret';

const texte = new TextEncoder();

async function webCrypto(secret: Uint8Array<ArrayBuffer>, sel: Uint8Array<ArrayBuffer>, iterations: number, octets: number): Promise<string> {
  const cle = await crypto.subtle.importKey('raw', secret, 'PBKDF2', false, ['deriveBits']);
  const bits = await crypto.subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt: sel, iterations }, cle, octets * 8);
  return octetsEnHex(new Uint8Array(bits));
}

describe('pbkdf2HmacSha256', () => {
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
    expect(octetsEnHex(pbkdf2HmacSha256(secret, sel, iterations, longueur))).toBe(attendu);
  });

  it.each([0, -1, 1.5, Number.NaN])('refuses %s iterations', (n) => {
    expect(() => pbkdf2HmacSha256(new Uint8Array(1), new Uint8Array(1), n, 32)).toThrow();
  });
});

describe('hacherSecret without crypto.subtle', () => {
  afterEach(() => vi.unstubAllGlobals());
  const sansWebCrypto = () =>
    vi.stubGlobal('crypto', { getRandomValues: crypto.getRandomValues.bind(crypto) } as unknown as Crypto);

  // Digests computed by Python: hashlib.pbkdf2_hmac('sha256', secret.encode(), bytes.fromhex(sel), 600000, 32).hex()
  it.each([
    ['', '000102030405060708090a0b0c0d0e0f', 'ffa81c4acdf4b1394384005f0aaf083dd4c7bae97d8dc466581ecf75bb005eb9'],
    ['Épargne✓ 🔒 ŽŁ', '9f86d081884c7d659a2feaa0c55ad015', 'd6d2679355192d27b1bb211fd0ac81f2a4f6b1bf3d50349ef7831289b3c040fe'],
    ['024680', 'ffffffffffffffffffffffffffffffff', '8a4b6d6ebf0fe4ba7a22663cfef345ca7ae906286f6024e58c735cb6cbc6806e'],
  ])('matches Python and Web Crypto for %j at 600 000 iterations', async (secret, sel, python) => {
    await expect(hacherSecret(secret, sel)).resolves.toBe(python);
    sansWebCrypto();
    expect(globalThis.crypto.subtle).toBeUndefined();
    await expect(hacherSecret(secret, sel)).resolves.toBe(python);
  }, 30_000);

  it('hashes a PIN and a password together with their own results', async () => {
    sansWebCrypto();
    const sel = '00ff10ee00ff10ee00ff10ee00ff10ee';
    const [pin, mdp] = await Promise.all([hacherSecret('123456', sel, 1000), hacherSecret('passé', sel, 1000)]);
    vi.unstubAllGlobals();
    expect([pin, mdp]).toEqual([await hacherSecret('123456', sel, 1000), await hacherSecret('passé', sel, 1000)]);
  });

  it.each(['abc', '0g'])('still refuses the malformed salt %j', async (sel) => {
    sansWebCrypto();
    await expect(hacherSecret('123456', sel, 1)).rejects.toThrow();
    expect(() => hexEnOctets(sel)).toThrow();
  });
});

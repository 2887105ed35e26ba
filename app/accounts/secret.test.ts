import { afterEach, describe, expect, it, vi } from 'vitest';
import { VECTEURS_PBKDF2 } from '../crypto/vecteurs.test-utils';
import { genererSel, hacherSecret, hexEnOctets } from './secret';

describe('hacherSecret', () => {
  // Reference digests from an independent PBKDF2-HMAC-SHA-256 (RFC 7914 §11 and Python's hashlib).
  it.each([
    ['passwd', '73616c74', 1, '55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc'],
    ['passé', '00FF10ee', 1000, '41fef2a8d2084b4c079bd91e183f4f3fda377b85a3b105ebdb5f8f4f4feb7d8a'],
  ])('matches the known digest of %j with salt %s and %i iterations', async (secret, sel, n, attendu) => {
    await expect(hacherSecret(secret, sel, n)).resolves.toBe(attendu);
  });

  it('uses 600 000 iterations by default', async () => {
    await expect(hacherSecret('123456', '000102030405060708090a0b0c0d0e0f')).resolves.toBe(
      '93922e39f17be3ac82ee49e41b689b2f825ffcb9b18c64406350c92b4fa3c59c',
    );
  });

  it.each(['abc', '0g', 'zz'])('refuses the malformed salt %j instead of hashing with a wrong one', async (sel) => {
    await expect(hacherSecret('123456', sel, 1)).rejects.toThrow();
    expect(() => hexEnOctets(sel)).toThrow();
  });
});

describe('genererSel', () => {
  it('draws 16 random bytes as 32 lower-case hex characters, different each time', () => {
    const sels = new Set(Array.from({ length: 50 }, genererSel));
    expect(sels.size).toBe(50);
    for (const sel of sels) expect(sel).toMatch(/^[0-9a-f]{32}$/);
  });
});

describe('hacherSecret with Web Crypto and without (the fallback)', () => {
  afterEach(() => vi.unstubAllGlobals());
  const sansWebCrypto = () => vi.stubGlobal('crypto', { getRandomValues: crypto.getRandomValues.bind(crypto) } as unknown as Crypto);

  // The same table as the fallback's own test: both ways give every caller the same bytes.
  it.each(VECTEURS_PBKDF2.filter((v) => v.octets === 32).map((v) => [v.secret, v.iterations, v]))('%j at %i iterations', async (_s, _n, v) => {
    await expect(hacherSecret(v.secret, v.sel, v.iterations)).resolves.toBe(v.attendu);
    sansWebCrypto();
    expect(globalThis.crypto.subtle).toBeUndefined();
    await expect(hacherSecret(v.secret, v.sel, v.iterations)).resolves.toBe(v.attendu);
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

import { describe, expect, it } from 'vitest';
import { sha256Mots } from './compression-sha256';
import { sha256Hex } from './sha256';
import { VECTEURS_SHA256 } from './vecteurs.test-utils';

/** Our compression over a whole message, as the PBKDF2 fallback hashes a long key. */
function compressionHex(texte: string): string {
  const etat = new Int32Array(8);
  sha256Mots(etat, new Int32Array(64), null, new TextEncoder().encode(texte));
  return [...etat].map((m) => (m >>> 0).toString(16).padStart(8, '0')).join('');
}

describe.each([
  ['the journal’s SHA-256 (library)', sha256Hex],
  ['the compression of the PBKDF2 fallback', compressionHex],
])('%s', (_nom, condenser) => {
  it.each(VECTEURS_SHA256.map(([t, h]) => [t.length > 80 ? `${t.slice(0, 40)}… (${t.length})` : t, t, h]))('digests %j', (_affiche, texte, attendu) => {
    expect(condenser(texte)).toBe(attendu);
  });
});

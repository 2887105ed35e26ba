import { createHash } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { sha256Hex } from './sha256';

describe('sha256Hex', () => {
  it('matches the known digest of the empty text and of "abc"', () => {
    expect(sha256Hex('')).toBe('e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855');
    expect(sha256Hex('abc')).toBe('ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad');
  });

  // Lengths around the 55/56/64-byte padding boundaries, multi-block input and multi-byte UTF-8.
  it.each([
    'a'.repeat(55),
    'a'.repeat(56),
    'a'.repeat(63),
    'a'.repeat(64),
    'b'.repeat(1000),
    'Réception 5 tonnes — 0 sac déchiré ; Ø 100 mm · œ 🧱',
    `${'0'.repeat(64)}|2026-11-29T08:15:00.000Z|proprietaire|CREATION|ventes_quincaillerie:1|version=1`,
  ])('agrees with node:crypto on %j', (texte) => {
    expect(sha256Hex(texte)).toBe(createHash('sha256').update(texte, 'utf8').digest('hex'));
  });
});

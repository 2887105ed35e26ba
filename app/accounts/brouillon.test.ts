import { describe, expect, it } from 'vitest';
import { BROUILLON_INITIAL, CLE_BROUILLON, ecrireBrouillon, effacerBrouillon, lireBrouillon } from './brouillon';

function memoire(initial?: string) {
  const m = new Map<string, string>(initial === undefined ? [] : [[CLE_BROUILLON, initial]]);
  return { m, s: { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v), removeItem: (k: string) => void m.delete(k) } };
}

describe('set-up draft', () => {
  it('round-trips the entries and never stores a PIN', () => {
    const { m, s } = memoire();
    const avecPin = { ...BROUILLON_INITIAL, etape: 2 as const, nomOrganisme: 'Quincaillerie Bata', pin: '123456' };
    ecrireBrouillon(avecPin, s);
    expect(m.get(CLE_BROUILLON)).not.toContain('123456');
    expect(lireBrouillon(s)).toEqual({ ...BROUILLON_INITIAL, etape: 2, nomOrganisme: 'Quincaillerie Bata' });
    effacerBrouillon(s);
    expect(lireBrouillon(s)).toEqual(BROUILLON_INITIAL);
  });

  it.each([
    ['unreadable JSON', '{pas du json', BROUILLON_INITIAL],
    ['a non-object', '42', BROUILLON_INITIAL],
    ['wrong-typed properties', '{"etape":3,"identifiant":7,"villeSignature":"Pointe-Noire"}', { ...BROUILLON_INITIAL, villeSignature: 'Pointe-Noire' }],
    ['step given as text', '{"etape":"2"}', BROUILLON_INITIAL],
  ])('ignores %s', (_cas, texte, attendu) => {
    expect(lireBrouillon(memoire(texte).s)).toEqual(attendu);
  });
});

import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  ecrireBrouillonEdition,
  ecrireBrouillonFormulaire,
  effacerBrouillonFormulaire,
  lireBrouillonEdition,
  lireBrouillonFormulaire,
} from './brouillon';

/** A local storage over a map; `refus` makes the named operations throw, as a blocked or full storage does. */
function installerStockage(initial: Record<string, string> = {}, refus: ReadonlyArray<'getItem' | 'setItem' | 'removeItem'> = []) {
  const donnees = new Map(Object.entries(initial));
  const stockage = {
    getItem: (c: string) => donnees.get(c) ?? null,
    setItem: (c: string, v: string) => void donnees.set(c, v),
    removeItem: (c: string) => void donnees.delete(c),
  };
  for (const operation of refus) {
    stockage[operation] = () => {
      throw new DOMException('refusé', 'SecurityError');
    };
  }
  vi.stubGlobal('localStorage', stockage);
  return donnees;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('form drafts in local storage', () => {
  it('a new-record draft is kept under its module key and read back', () => {
    const donnees = installerStockage();
    ecrireBrouillonFormulaire('module2', false, { nom_client: 'Kossi' });
    expect([...donnees.keys()]).toEqual(['zelvar-draft-module2-op']);
    expect(lireBrouillonFormulaire('module2', false)).toEqual({ nom_client: 'Kossi' });
    effacerBrouillonFormulaire('module2', false);
    expect(donnees.size).toBe(0);
  });

  it.each([
    ['unreadable text', { 'zelvar-draft-module2-op': '{pas du json' }, []],
    ['an array', { 'zelvar-draft-module2-op': '[1]' }, []],
    ['a storage refusing reads', { 'zelvar-draft-module2-op': '{"a":1}' }, ['getItem']],
  ] as const)('%s reads as no draft', (_cas, initial, refus) => {
    installerStockage(initial, refus);
    expect(lireBrouillonFormulaire('module2', false)).toBeNull();
  });

  it('no storage at all reads as no draft, and writes are ignored', () => {
    vi.stubGlobal('localStorage', undefined);
    expect(lireBrouillonFormulaire('module2', true)).toBeNull();
    expect(() => ecrireBrouillonFormulaire('module2', true, { a: '1' })).not.toThrow();
    expect(() => effacerBrouillonFormulaire('module2', true)).not.toThrow();
  });

  it('a storage refusing writes and removals loses the draft without failing the form', () => {
    const donnees = installerStockage({ 'zelvar-draft-module1-form': '{"a":"1"}' }, ['setItem', 'removeItem']);
    expect(() => ecrireBrouillonFormulaire('module1', true, { a: '2' })).not.toThrow();
    expect(() => effacerBrouillonFormulaire('module1', true)).not.toThrow();
    expect(donnees.get('zelvar-draft-module1-form')).toBe('{"a":"1"}');
  });

  it("an edit's draft holds for the version it was made on only, and goes once another version is opened", () => {
    const donnees = installerStockage();
    ecrireBrouillonEdition('module3', false, 'f1', 4, { quantite: '7' });
    expect([...donnees.keys()]).toEqual(['zelvar-draft-module3-op-edition-f1']);
    expect(lireBrouillonEdition('module3', false, 'f1', 4)).toEqual({ quantite: '7' });
    expect(lireBrouillonEdition('module3', false, 'f1', 5)).toBeNull();
    expect(donnees.size).toBe(0);
  });
});

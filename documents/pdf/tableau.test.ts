import { describe, expect, it } from 'vitest';
import { texteCoupable } from './noeuds';
import { largeursTableau, margesVerticales, paddingsCellule, taillePoliceTableau } from './tableau';

describe('table measures', () => {
  it.each([
    [0, 'landscape', 8.5],
    [7, 'landscape', 8.5],
    [8, 'landscape', 8],
    [9, 'landscape', 8],
    [5, 'portrait', 9],
    [6, 'portrait', 8.2],
    [0, 'portrait', 9],
  ])('%i columns in %s use %f pt cells', (n, o, taille) => {
    expect(taillePoliceTableau(n, o)).toBe(taille);
  });

  it.each([
    [['34%', '66%'], ['A', 'B'], ['34%', '66%']],
    [['34%'], ['A', 'B'], ['*', '*']],
    [undefined, ['A', 'B', 'C'], ['*', '*', '*']],
    [undefined, [], ['*']],
  ])('widths %j for headers %j', (largeurs, entetes, attendu) => {
    expect(largeursTableau({ entetes, largeursColonnes: largeurs })).toEqual(attendu);
  });

  it.each([
    ['compact', 'landscape', { h: 3.5, v: 3 }],
    ['normal', 'landscape', { h: 5, v: 4.8 }],
    ['confort', 'landscape', { h: 7.5, v: 7.2 }],
    ['compact', 'portrait', { h: 3.5, v: 3 }],
    ['normal', 'portrait', { h: 4.5, v: 4.8 }],
    ['confort', 'portrait', { h: 7, v: 7.2 }],
    ['large', 'landscape', { h: 5, v: 4.8 }],
  ])('%s padding in %s', (d, o, attendu) => {
    expect(paddingsCellule(d, o)).toEqual(attendu);
  });

  it.each([
    [{ v: 'top' }, [0, 0, 0, 5]],
    [{ v: 'bottom', pad: 'confort' }, [0, 8, 0, 0]],
    [{ v: 'top', pad: 'compact' }, [0, 0, 0, 3]],
    [{ v: 'middle', pad: 'confort' }, [0, 4, 0, 4]],
    [{ pad: 'confort' }, [0, 4, 0, 4]],
    [{ v: 'middle' }, undefined],
    [{ pad: 'compact' }, undefined],
    [undefined, undefined],
  ] as const)('vertical layout %j gives margins %j', (c, attendu) => {
    expect(margesVerticales(c as never)).toEqual(attendu);
  });

  it('puts a break opportunity every 40 characters of a long word and keeps every character', () => {
    const mot = 'x'.repeat(100);
    const coupe = texteCoupable(`début ${mot} fin`);
    expect(coupe.replace(/\u200B/g, '')).toBe(`début ${mot} fin`);
    expect(coupe.split('\u200B').map((p) => p.length)).toEqual([6 + 40, 40, 20 + 4]);
    expect(texteCoupable('court texte')).toBe('court texte');
  });
});

import { describe, expect, it } from 'vitest';
import { ARRET, DEPART_B, DEPART_C, ErreurCodeBarre, largeursBarres, motif, PASSER_B, PASSER_C, symboles } from './code128';

describe('Code 128', () => {
  it('every symbol is 11 modules wide with an even count of bar modules, the stop 13', () => {
    for (let v = 0; v < ARRET; v += 1) {
      const m = motif(v);
      expect(m).toHaveLength(6);
      expect(m.reduce((s, l) => s + l, 0)).toBe(11);
      expect((m[0]! + m[2]! + m[4]!) % 2).toBe(0);
    }
    expect(motif(ARRET).reduce((s, l) => s + l, 0)).toBe(13);
    expect(new Set(Array.from({ length: ARRET + 1 }, (_, v) => motif(v).join(''))).size).toBe(ARRET + 1);
  });

  // Values worked by hand from the code sets: B is the character code − 32, C a pair of digits;
  // the check symbol is the start plus each value times its position, modulo 103.
  it.each([
    ['A', [DEPART_B, 33, (104 + 33) % 103]],
    ['PJJ123C', [DEPART_B, 48, 42, 42, 17, 18, 19, 35, (104 + 48 + 84 + 126 + 68 + 90 + 114 + 245) % 103]],
    ['1234', [DEPART_C, 12, 34, (105 + 12 + 68) % 103]],
    ['12345', [DEPART_B, 17, PASSER_C, 23, 45, (104 + 17 + 198 + 69 + 180) % 103]],
    // A run of four digits inside the text stays in B; at the end it is shorter in C.
    ['VEN-2027-0012', [DEPART_B, 54, 37, 46, 13, 18, 16, 18, 23, 13, PASSER_C, 0, 12, 0]],
    ['ART-123456', [DEPART_B, 33, 50, 52, 13, PASSER_C, 12, 34, 56, 0]],
  ] as const)('%s', (texte, attendus) => {
    const valeurs = symboles(texte);
    const sansControle = attendus.slice(0, -1);
    expect(valeurs.slice(0, -1)).toEqual(sansControle);
    const controle = valeurs.slice(0, -1).reduce((s, v, i) => s + v * Math.max(1, i), 0) % 103;
    expect(valeurs.at(-1)).toBe(controle);
    if (attendus.at(-1) !== 0) expect(valeurs.at(-1)).toBe(attendus.at(-1));
  });

  it('the bars start with a bar and end with the stop', () => {
    const l = largeursBarres('ART-FRL-001');
    expect(l.slice(0, 6)).toEqual(motif(DEPART_B));
    expect(l.slice(-7)).toEqual(motif(ARRET));
    expect(l.length % 2).toBe(1);
  });

  it.each(['', 'é', 'a\tb'])('refuses %j', (texte) => {
    expect(() => symboles(texte)).toThrow(ErreurCodeBarre);
  });

  it('switches back to B after digits', () => {
    expect(symboles('123456AB').slice(0, 6)).toEqual([DEPART_C, 12, 34, 56, PASSER_B, 33]);
  });
});

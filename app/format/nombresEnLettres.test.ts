import { describe, expect, it } from 'vitest';
import { deviseEnLettres, montantEnLettres, nombreEnLettres } from './nombresEnLettres';

describe('nombreEnLettres', () => {
  it.each([
    [0, 'zéro'],
    [1, 'un'],
    [16, 'seize'],
    [17, 'dix-sept'],
    [20, 'vingt'],
    [21, 'vingt et un'],
    [22, 'vingt-deux'],
    [31, 'trente et un'],
    [61, 'soixante et un'],
    [70, 'soixante-dix'],
    [71, 'soixante et onze'],
    [77, 'soixante-dix-sept'],
    [80, 'quatre-vingts'],
    [81, 'quatre-vingt-un'],
    [90, 'quatre-vingt-dix'],
    [91, 'quatre-vingt-onze'],
    [99, 'quatre-vingt-dix-neuf'],
    [100, 'cent'],
    [101, 'cent un'],
    [180, 'cent quatre-vingts'],
    [200, 'deux cents'],
    [201, 'deux cent un'],
    [280, 'deux cent quatre-vingts'],
    [1000, 'mille'],
    [1001, 'mille un'],
    [2000, 'deux mille'],
    [21_000, 'vingt et un mille'],
    [80_000, 'quatre-vingt mille'],
    [80_080, 'quatre-vingt mille quatre-vingts'],
    [200_000, 'deux cent mille'],
    [125_000, 'cent vingt-cinq mille'],
    [186_000, 'cent quatre-vingt-six mille'],
    [1_000_000, 'un million'],
    [2_000_000, 'deux millions'],
    [80_000_000, 'quatre-vingts millions'],
    [200_000_000, 'deux cents millions'],
    [1_000_001, 'un million un'],
    [1_000_000_000, 'un milliard'],
    [3_200_000_000, 'trois milliards deux cents millions'],
    [
      999_999_999_999,
      'neuf cent quatre-vingt-dix-neuf milliards neuf cent quatre-vingt-dix-neuf millions neuf cent quatre-vingt-dix-neuf mille neuf cent quatre-vingt-dix-neuf',
    ],
  ])('%i → %s', (n, mots) => {
    expect(nombreEnLettres(n)).toBe(mots);
  });

  it.each([-1, 1.5, 1_000_000_000_000, Number.NaN])('refuses %s', (n) => {
    expect(() => nombreEnLettres(n)).toThrow(RangeError);
  });

  it('never leaves a doubled space, a stray hyphen or an "s" before mille anywhere in the range', () => {
    // A sweep of every number to 20 000 and strides beyond: the rules above, checked on every form.
    const verifier = (n: number) => {
      const m = nombreEnLettres(n);
      expect(m).not.toMatch(/ {2}|^-|-$|- | -|cents mille|vingts mille|mille[s-]/);
      expect(m.endsWith('cent') && n % 100 === 0 && Math.floor(n / 100) % 10 > 1).toBe(false);
    };
    for (let n = 0; n <= 20_000; n++) verifier(n);
    for (let n = 100_000; n <= 999_999_999_999; n += 7_777_777) verifier(n);
  });
});

describe('montantEnLettres', () => {
  it.each([
    [186000, 'FCFA', 'cent quatre-vingt-six mille francs CFA'],
    [43000, 'EUR', 'quarante-trois mille euros'],
    [0, 'FCFA', 'zéro francs CFA'],
    [2500, 'USD', 'deux mille cinq cents USD'],
  ])('%i %s', (n, devise, texte) => {
    expect(montantEnLettres(n, devise)).toBe(texte);
  });

  it('names the CFA franc whatever the letter case', () => {
    expect(deviseEnLettres(' fcfa ')).toBe('francs CFA');
  });
});

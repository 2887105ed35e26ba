import { describe, expect, it } from 'vitest';
import { bornerAffichage, ecrireAffichage, lireAffichage } from './affichageFormulaire';
import type { StockageCles as Stockage } from '../../../app/plateforme/stockage-navigateur';
import { lireTheme, memoriserTheme } from '../theme/theme';

function memoire(initial: Record<string, string> = {}): Stockage & { donnees: Record<string, string> } {
  const donnees = { ...initial };
  return { donnees, getItem: (c) => (c in donnees ? donnees[c] : null), setItem: (c, v) => void (donnees[c] = v) };
}
const casse: Stockage = {
  getItem: () => {
    throw new Error('SecurityError');
  },
  setItem: () => {
    throw new Error('QuotaExceeded');
  },
};

describe('form display preferences', () => {
  it.each([
    [{ hauteurChampPx: 60, espacementLibellePx: 1 }, 'standard', { hauteurChampPx: 56, espacementLibellePx: 2 }],
    [{ hauteurChampPx: 'abc', espacementLibellePx: null }, 'standard', { hauteurChampPx: 44, espacementLibellePx: 8 }],
    [{}, 'telephone', { hauteurChampPx: 40, espacementLibellePx: 2 }],
    [{ hauteurChampPx: 30, espacementLibellePx: 99 }, 'telephone', { hauteurChampPx: 40, espacementLibellePx: 16 }],
    [{ hauteurChampPx: '50', espacementLibellePx: 4 }, 'standard', { hauteurChampPx: 50, espacementLibellePx: 4 }],
  ] as const)('clamps %o on the %s profile', (valeur, profil, attendu) => {
    expect(bornerAffichage(valeur, profil)).toEqual(attendu);
  });

  it('reads the account, then the installation, then the defaults', () => {
    const s = memoire({
      'zelvar-form-affichage': JSON.stringify({ hauteurChampPx: 50, espacementLibellePx: 10 }),
      'zelvar-form-affichage-c1': JSON.stringify({ hauteurChampPx: 60, espacementLibellePx: 1 }),
    });
    expect(lireAffichage(s, 'standard', 'c1')).toEqual({ hauteurChampPx: 56, espacementLibellePx: 2 });
    expect(lireAffichage(s, 'standard', 'c2')).toEqual({ hauteurChampPx: 50, espacementLibellePx: 10 });
    expect(lireAffichage(memoire(), 'standard', 'c1')).toEqual({ hauteurChampPx: 44, espacementLibellePx: 8 });
  });

  it('unreadable or broken storage falls back to the defaults silently', () => {
    expect(lireAffichage(casse, 'telephone', 'c1')).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
    expect(lireAffichage(memoire({ 'zelvar-form-affichage': '{pas du json' }), 'standard', null)).toEqual({ hauteurChampPx: 44, espacementLibellePx: 8 });
    expect(() => ecrireAffichage(casse, 'standard', 'c1', { hauteurChampPx: 50, espacementLibellePx: 3 })).not.toThrow();
  });

  it('on the phone profile an untouched 44/8 reads as 40/2 and is rewritten; a customised one is kept', () => {
    const s = memoire({ 'zelvar-form-affichage-android': JSON.stringify({ hauteurChampPx: 44, espacementLibellePx: 8, personnaliseParUtilisateur: false }) });
    expect(lireAffichage(s, 'telephone', 'c1')).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2 });
    for (const cle of ['zelvar-form-affichage-android', 'zelvar-form-affichage-android-c1']) {
      expect(JSON.parse(s.donnees[cle])).toEqual({ hauteurChampPx: 40, espacementLibellePx: 2, personnaliseParUtilisateur: false, versionSchema: 2 });
    }
    const perso = memoire({ 'zelvar-form-affichage-android': JSON.stringify({ hauteurChampPx: 44, espacementLibellePx: 8, personnaliseParUtilisateur: true }) });
    expect(lireAffichage(perso, 'telephone', null)).toEqual({ hauteurChampPx: 44, espacementLibellePx: 8 });
  });

  it('writes the clamped value under both keys, carrying the customised mark over', () => {
    const s = memoire({ 'zelvar-form-affichage-c1': JSON.stringify({ hauteurChampPx: 50, espacementLibellePx: 4, personnaliseParUtilisateur: true }) });
    ecrireAffichage(s, 'standard', 'c1', { hauteurChampPx: 70, espacementLibellePx: 3 });
    const attendu = { hauteurChampPx: 56, espacementLibellePx: 3, personnaliseParUtilisateur: true, versionSchema: 2 };
    expect(JSON.parse(s.donnees['zelvar-form-affichage'])).toEqual(attendu);
    expect(JSON.parse(s.donnees['zelvar-form-affichage-c1'])).toEqual(attendu);
  });
});

describe('theme', () => {
  it.each([
    [{ 'zelvar-theme-c1': 'sombre', 'zelvar-theme': 'clair' }, 'c1', 'sombre'],
    [{ 'zelvar-theme-c1': 'clair', 'zelvar-theme': 'sombre' }, 'c1', 'clair'],
    [{ 'zelvar-theme-c1': 'violet', 'zelvar-theme': 'sombre' }, 'c1', 'sombre'],
    [{ 'zelvar-theme': 'sombre' }, 'c2', 'sombre'],
    [{ 'zelvar-theme': 'bleu' }, null, 'clair'],
    [{}, 'c1', 'clair'],
  ] as const)('%o for %s → %s', (donnees, compte, attendu) => {
    expect(lireTheme(memoire(donnees), compte)).toBe(attendu);
  });

  it('falls back to "clair" when storage cannot be read, and ignores write failures', () => {
    expect(lireTheme(casse, 'c1')).toBe('clair');
    expect(() => memoriserTheme(casse, 'c1', 'sombre')).not.toThrow();
  });

  it('a theme chosen by one account does not override another account that chose its own', () => {
    const s = memoire();
    memoriserTheme(s, 'c1', 'clair');
    memoriserTheme(s, 'c2', 'sombre');
    expect(lireTheme(s, 'c1')).toBe('clair');
    expect(lireTheme(s, 'c2')).toBe('sombre');
    expect(lireTheme(s, 'c3')).toBe('sombre');
  });
});

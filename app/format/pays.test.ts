import { describe, expect, it } from 'vitest';
import { PAYS, choixPays, libellePays, trouverPays } from './pays';

describe('pays et devises', () => {
  it('offers the thirteen countries in order, Cameroun first and the DRC last', () => {
    expect(PAYS.map((p) => p.code)).toEqual(['CM', 'CF', 'CG', 'GA', 'TD', 'BJ', 'BF', 'CI', 'ML', 'NE', 'SN', 'TG', 'CD']);
  });

  it.each([
    ['SN', 'Sénégal'],
    ['CD', 'République démocratique du Congo'],
    ['XX', 'République du Congo'],
    ['', 'République du Congo'],
    [undefined, 'République du Congo'],
    [null, 'République du Congo'],
  ])('lookup of %j gives %j', (code, nom) => {
    expect(trouverPays(code).nom).toBe(nom);
  });

  it.each([
    ['CG', 'République du Congo (+242 — FCFA)'],
    ['CD', 'République démocratique du Congo (+243 — CDF)'],
  ])('lists %s as %j', (code, texte) => {
    expect(libellePays(trouverPays(code))).toBe(texte);
  });

  it.each([
    ['CI', { paysCode: 'CI', devise: 'FCFA', mentionsDroite: "Côte d'Ivoire\nDevise : FCFA (XOF)" }],
    ['CD', { paysCode: 'CD', devise: 'CDF', mentionsDroite: 'République démocratique du Congo\nDevise : CDF (CDF)' }],
    ['ZZ', { paysCode: 'CG', devise: 'FCFA', mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)' }],
  ])('choosing %s rewrites the profile as %j', (code, profil) => {
    expect(choixPays(code)).toEqual(profil);
  });
});

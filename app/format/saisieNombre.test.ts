import { describe, expect, it } from 'vitest';
import { champHorsBornes, lireNombreSaisi, motifRefus, type LectureNombre } from './saisieNombre';

const vaut = (valeur: number | ''): LectureNombre => ({ ok: true, valeur });
const refus = (r: 'illisible' | 'hors_bornes' | 'decimales', lu?: number): LectureNombre => ({ ok: false, refus: r, ...(lu === undefined ? {} : { lu }) });

describe('reading a typed number (forms and CSV cells alike)', () => {
  it.each<[string, boolean, LectureNombre]>([
    ['5000,00', false, vaut(5000)],
    ['5000,00', true, vaut(5000)],
    ['12,5', true, vaut(12.5)],
    ['12,5', false, refus('decimales', 12.5)],
    ['12.5', true, vaut(12.5)],
    ['4 300', false, vaut(4300)],
    ['4\u00A0300', false, vaut(4300)],
    ['4\u202F300,50', true, vaut(4300.5)],
    [' 1 250 000 ', false, vaut(1250000)],
    ['-40', false, vaut(-40)],
    ['+7', false, vaut(7)],
    ['-0', false, vaut(0)],
    ['', false, vaut('')],
    ['   ', false, vaut('')],
    ['-', false, vaut('')],
    ['.', true, vaut('')],
    ['-.', true, vaut('')],
    ['12,', true, vaut(12)],
    [',5', true, vaut(0.5)],
    ['cinq mille', false, refus('illisible')],
    ['12abc3', false, refus('illisible')],
    ['1,2,3', true, refus('illisible')],
    ['1.2.3', true, refus('illisible')],
    ['5-', false, refus('illisible')],
    ['1e3', false, refus('illisible')],
    ['0x10', false, refus('illisible')],
    ['Infinity', false, refus('illisible')],
    ['999 999 999 999', false, vaut(999_999_999_999)],
    ['-999999999999', false, vaut(-999_999_999_999)],
    ['1 000 000 000 000', false, refus('hors_bornes')],
    ['-1000000000000', false, refus('hors_bornes')],
    ['9'.repeat(400), false, refus('hors_bornes')],
    ['999999999999,5', true, refus('hors_bornes')],
  ])('%j (decimals %s) → %j', (texte, decimales, attendu) => {
    expect(lireNombreSaisi(texte, decimales)).toEqual(attendu);
  });

  it.each<[Parameters<typeof motifRefus>, string]>([
    [['illisible', ' cinq mille ', true], "« cinq mille » n'est pas un montant"],
    [['illisible', 'x', false], "« x » n'est pas un nombre"],
    [['decimales', '12,5', true], "« 12,5 » n'est pas un montant entier"],
    [['hors_bornes', '1e13', false], '« 1e13 » dépasse la limite de ±999\u00A0999\u00A0999\u00A0999'],
  ])('says why %j is refused', (args, attendu) => expect(motifRefus(...args)).toBe(attendu));
});

describe('bounds of a stored record', () => {
  const champs = [
    { cle: 'designation', type: 'texte' },
    { cle: 'prix_achat', type: 'montant' },
    { cle: 'quantite', type: 'entier' },
    { cle: 'montant_total', type: 'calcule' },
  ];
  it.each<[Record<string, unknown>, string | undefined]>([
    [{ prix_achat: 4300, quantite: 2, montant_total: 8600 }, undefined],
    [{ prix_achat: -1e308 }, 'prix_achat'],
    [{ prix_achat: 999_999_999_999, quantite: 1e12 + 1 }, 'quantite'],
    [{ montant_total: 1e24 }, 'montant_total'],
    [{ prix_achat: Number.NaN }, 'prix_achat'],
    [{ prix_achat: '1e308', designation: 1e20 }, undefined],
    [{ prix_achat: '' }, undefined],
  ])('%j → %j', (fiche, attendu) => expect(champHorsBornes(champs, fiche)?.cle).toBe(attendu));
});

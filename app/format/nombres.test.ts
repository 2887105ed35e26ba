import { describe, expect, it } from 'vitest';
import { texteChamp, texteValeur } from './affichage';
import { estArgentAffichage, estArgentCompact, estArgentLibelle } from './argent';
import type { TypeChamp } from './champ';
import { afficherNombre, analyserNombre, erreurNombre, formaterMontant, formaterNombre, positionBrute } from './nombres';

// Visible stand-ins for the two no-break spaces.
const nbsp = (t: string) => t.replace(/_/g, '\u00A0');
const fine = (t: string) => t.replace(/_/g, '\u202F');

describe('format des montants', () => {
  it.each([
    [1250000, 'FCFA', '1_250_000 FCFA'],
    [-4500.5, 'FCFA', '-4_500 FCFA'],
    [2.5, 'FCFA', '3 FCFA'],
    [-0.4, 'FCFA', '0 FCFA'],
    [999, 'FCFA', '999 FCFA'],
    [1000, 'FCFA', '1_000 FCFA'],
    [1234, 'CDF', '1_234 CDF'],
    ['125000', 'FCFA', '125_000 FCFA'],
    ['abc', 'FCFA', '0 FCFA'],
    ['', 'FCFA', '0 FCFA'],
    [undefined, 'FCFA', '0 FCFA'],
    [null, 'FCFA', '0 FCFA'],
    [Number.NaN, 'FCFA', '0 FCFA'],
    [Infinity, 'FCFA', '0 FCFA'],
    [1e21, 'FCFA', '1_000_000_000_000_000_000_000 FCFA'],
    [500, '', '500 FCFA'],
  ])('%j in %j reads %j', (valeur, devise, attendu) => {
    expect(formaterMontant(valeur, devise)).toBe(nbsp(attendu));
  });

  it('uses FCFA when no currency is given and an ordinary space before it', () => {
    expect(formaterMontant(43000)).toBe('43\u00A0000 FCFA');
  });

  it.each([
    [3, '3'],
    ['x', '0'],
    [undefined, '0'],
  ])('plain number %j reads %j', (valeur, attendu) => {
    expect(formaterNombre(valeur)).toBe(attendu);
  });
});

describe('affichage des boîtes numériques', () => {
  it.each<[unknown, TypeChamp, boolean, string]>([
    [1250000, 'montant', false, fine('1_250_000')],
    [1250000, 'montant', true, '1250000'],
    [-12.7, 'entier', false, '-12'],
    [-0.5, 'entier', false, '0'],
    [12.3456789, 'decimal', false, '12,3457'],
    [1234567.5, 'decimal', false, fine('1_234_567,5')],
    [-2.5, 'decimal', false, '-2,5'],
    ['1 250 000', 'montant', false, fine('1_250_000')],
    ['12,5', 'decimal', false, '12,5'],
    ['abc', 'montant', false, 'abc'],
    ['', 'montant', false, ''],
    [undefined, 'entier', false, ''],
    [null, 'decimal', true, ''],
  ])('%j in a %s box (focus %s) shows %j', (valeur, type, focus, attendu) => {
    expect(afficherNombre(valeur, type, focus)).toBe(attendu);
  });
});

describe('lecture des boîtes numériques', () => {
  // What the box hands to the form: a number, empty text, or the text itself when it spells no
  // number the field can hold (the form then refuses to save it; it is never turned into digits).
  it.each<[string, boolean, number | string]>([
    ['1 250 000', false, 1250000],
    [nbsp('1_250_000'), false, 1250000],
    [fine('1_250_000'), false, 1250000],
    ['5000,00', false, 5000],
    ['12,5', true, 12.5],
    ['12,5', false, '12,5'],
    ['12.5', false, '12.5'],
    ['-', false, ''],
    ['-', true, ''],
    ['.', true, ''],
    ['-.', true, ''],
    ['', false, ''],
    ['abc', false, 'abc'],
    ['12abc3', false, '12abc3'],
    ['-40', false, -40],
    ['1.2.3', true, '1.2.3'],
    ['5-', false, '5-'],
    ['9'.repeat(400), false, '9'.repeat(400)],
  ])('%j (decimals %s) gives %j', (texte, decimales, attendu) => {
    expect(analyserNombre(texte, decimales)).toBe(attendu);
  });

  it.each<[TypeChamp, unknown, string | null]>([
    ['montant', 'cinq mille', "« cinq mille » n'est pas un montant."],
    ['montant', '12,5', "« 12,5 » n'est pas un montant entier."],
    ['entier', '12,5', "« 12,5 » n'est pas un nombre entier."],
    ['decimal', '12,5', null],
    ['montant', 5000, null],
    ['montant', '', null],
    ['montant', -1e308, 'Le champ « Prix » dépasse la limite de ±999\u00A0999\u00A0999\u00A0999.'],
    ['calcule', 1e24, 'Le champ « Prix » dépasse la limite de ±999\u00A0999\u00A0999\u00A0999.'],
    ['texte', 'cinq mille', null],
  ])('a %s field holding %j: %j', (type, valeur, attendu) => {
    expect(erreurNombre({ type, libelle: 'Prix' }, valeur)).toBe(attendu);
  });
});

describe('règles monétaires', () => {
  // key, type, label → [display, compact, label]
  it.each<[string, TypeChamp, string, [boolean, boolean, boolean]]>([
    ['prix_achat', 'montant', 'Prix achat', [true, true, true]],
    ['montant_total', 'calcule', 'Total TTC', [true, true, true]],
    ['reste_a_payer', 'calcule', 'Reste à payer', [true, false, true]],
    ['valeur_stock', 'calcule', 'Valeur stock', [true, false, false]],
    ['marge_unitaire', 'calcule', 'Marge unitaire', [true, false, false]],
    ['marge_moyenne_total', 'calcule', 'Marge', [true, false, false]],
    ['Montant_Total', 'calcule', 'Total', [false, true, true]],
    ['benefice', 'calcule', 'Bénéfice (FCFA)', [false, false, true]],
    ['benefice', 'calcule', 'Bénéfice net en F CFA', [false, false, true]],
    ['benefice', 'calcule', 'Bénéfice XAFR', [false, false, false]],
    ['quantite', 'entier', 'Quantité', [false, false, false]],
    ['total_pct', 'calcule', 'Part', [true, false, false]],
  ])('%s (%s, %j)', (cle, type, libelle, [affichage, compact, libelleArgent]) => {
    const champ = { cle, type, libelle };
    expect([estArgentAffichage(champ), estArgentCompact(champ), estArgentLibelle(champ)]).toEqual([
      affichage,
      compact,
      libelleArgent,
    ]);
  });
});

describe('texte affiché des valeurs', () => {
  it.each<[unknown, string, TypeChamp, string]>([
    [186000, 'montant_total', 'calcule', nbsp('186_000 FCFA')],
    [undefined, 'prix_achat', 'montant', '0 FCFA'],
    [516000, 'valeur_stock', 'calcule', nbsp('516_000 FCFA')],
    [1300, 'marge_unitaire', 'calcule', nbsp('1_300 FCFA')],
    ['29/11/2026', 'date_vente', 'date', '29/11/2026'],
    [true, 'actif', 'booleen', 'true'],
    [undefined, 'nom_client', 'texte', ''],
    [null, 'quantite', 'entier', ''],
    [Number.NaN, 'quantite', 'entier', ''],
  ])('%j of %s (%s) reads %j', (valeur, cle, type, attendu) => {
    expect(texteChamp(valeur, { cle, type })).toBe(attendu);
  });

  it('never writes undefined or null', () => {
    expect([texteValeur(undefined), texteValeur(null)]).toEqual(['', '']);
  });
});

describe('positionBrute', () => {
  it.each([
    ['5\u202F200', 0, '5200', 0],
    ['5\u202F200', 1, '5200', 1],
    ['5\u202F200', 2, '5200', 1],
    ['12\u202F500', 4, '12500', 3],
    ['-1\u202F234,5', 8, '-1234.5', 7],
    ['5\u202F200', 5, '5200', 4],
  ])('a caret in %j at %i falls in %j at %i', (groupe, position, brut, attendu) => {
    expect(positionBrute(groupe, position, brut)).toBe(attendu);
  });
});

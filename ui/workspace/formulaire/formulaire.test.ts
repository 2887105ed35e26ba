import { afterEach, describe, expect, it, vi } from 'vitest';
import { moduleParId, type Fiche } from '../../../app/definitions';
import {
  libellesProposes,
  appliquerChangement,
  champsCreationRapide,
  cleBrouillon,
  ficheAEnregistrer,
  validerCreationRapide,
  validerValeurs,
  valeursEdition,
  valeursEffectives,
  valeursNouveauFormulaire,
} from './regles';
import { texteWhatsApp } from './partage';

const ventes = moduleParId('module2')!;
const stocks = moduleParId('module3')!;

afterEach(() => vi.useRealTimers());

describe('new sale form', () => {
  it('starts with today, a VEN code, first options and 0 in the computed totals', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 11, 5, 10, 0, 0, 1234));
    const v = valeursNouveauFormulaire(ventes.champs, null);
    expect(v.date_vente).toBe('05/12/2026');
    expect(v.numero_facture).toMatch(/^VEN-2026-\d{4}$/);
    expect(v.type_client).toBe('Artisan / Maçon / Plombier');
    expect(v.mode_paiement).toBe('Espèces');
    expect(v.statut).toBe('Payée & Livrée');
    expect(v.nom_client).toBe('');
    const e = valeursEffectives(ventes, v);
    expect([e.montant_total, e.reste_a_payer]).toEqual([0, 0]);
  });

  it('keeps the draft input and fills only what the draft leaves empty', () => {
    const v = valeursNouveauFormulaire(ventes.champs, { nom_client: 'Villa Djiri', numero_facture: '', id: 'vieux' });
    expect(v.nom_client).toBe('Villa Djiri');
    expect(v.numero_facture).toMatch(/^VEN-/);
    expect('id' in v).toBe(false);
  });

  it('computes totals live from quantity, price and amount received', () => {
    const e = valeursEffectives(ventes, { quantite: 3, prix_unitaire: 5000, montant_verse: 10000 });
    expect([e.montant_total, e.reste_a_payer]).toEqual([15000, 5000]);
  });
});

describe('validation', () => {
  const base = () => valeursEffectives(stocks, { ...valeursNouveauFormulaire(stocks.champs, null), designation: 'Ciment', quantite_stock: 5, seuil_alerte: 1, prix_unitaire: 100 });
  it.each<[string, Record<string, unknown>, Record<string, string>]>([
    ['valid', {}, {}],
    ['missing required', { designation: '  ' }, { designation: 'Le champ « Matériau / Outil en stock » est obligatoire.' }],
    ['negative whole number', { quantite_stock: -5 }, { quantite_stock: 'Le champ « Stock actuel » ne peut pas être négatif.' }],
    ['negative amount', { prix_unitaire: -1 }, { prix_unitaire: 'Le champ « Coût unitaire » ne peut pas être négatif.' }],
    ['zero is allowed', { quantite_stock: 0 }, {}],
    ['bad date', { date_maj: '31/02/2026' }, { date_maj: "La date 31/02/2026 n'existe pas dans le calendrier." }],
    ['partial date', { date_maj: '20/1' }, { date_maj: 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).' }],
    ['empty required date', { date_maj: '' }, { date_maj: 'Le champ « Date inventaire » est obligatoire.' }],
    ['text that spells no amount', { prix_unitaire: 'cinq mille' }, { prix_unitaire: "« cinq mille » n'est pas un montant." }],
    ['fraction in a whole number', { quantite_stock: '2,5' }, { quantite_stock: "« 2,5 » n'est pas un nombre entier." }],
    ['amount out of bounds', { prix_unitaire: -1e308 }, { prix_unitaire: 'Le champ « Coût unitaire » dépasse la limite de ±999\u00A0999\u00A0999\u00A0999.' }],
    [
      'computed value out of bounds',
      { quantite_stock: 999_999_999_999, prix_unitaire: 999_999_999_999 },
      { valeur_stock: 'Le champ « Valeur stock » dépasse la limite de ±999\u00A0999\u00A0999\u00A0999.' },
    ],
  ])('%s', (_n, changement, attendu) => {
    expect(validerValeurs(stocks.champs, valeursEffectives(stocks, { ...base(), ...changement }))).toEqual(attendu);
  });
});

describe('reference pick', () => {
  const catalogue: Fiche[] = [
    { id: 'a', designation: 'Ciment CPJ', prix_unitaire: 5000 },
    { id: 'b', designation: 'Tôle', prix_unitaire: '' },
  ];
  const tables = { catalogue_quincaillerie: catalogue };
  it.each<[string, unknown]>([
    ['Ciment CPJ', 5000],
    ['  Ciment CPJ ', 5000],
    ['ciment cpj', 1],
    ['Tôle', 1],
    ['Inconnu', 1],
  ])('choosing %j leaves the price at %j', (texte, prix) => {
    const v = appliquerChangement(ventes, { prix_unitaire: 1 }, 'code_article', texte, tables);
    expect(v.code_article).toBe(texte);
    expect(v.prix_unitaire).toBe(prix);
  });
  it('keeps an edited price afterwards', () => {
    let v = appliquerChangement(ventes, {}, 'code_article', 'Ciment CPJ', tables);
    v = appliquerChangement(ventes, v, 'prix_unitaire', 4800, tables);
    expect(v.prix_unitaire).toBe(4800);
  });
});

describe('reference choices', () => {
  it('offer each designation once and leave archived articles out', () => {
    const articles = [
      { code_article: 'A1', designation: 'Ciment', statut: 'Disponible' },
      { code_article: 'A2', designation: 'Vieille tôle', statut: 'Archivé' },
      { code_article: 'A3', designation: 'Ciment', statut: 'Sur commande' },
    ];
    expect(libellesProposes('catalogue_quincaillerie', articles)).toEqual(['Ciment']);
    // A stock "Archivé" is no status of its module: nothing is left out there.
    expect(libellesProposes('stocks_quincaillerie', [{ designation: 'Clous', statut: 'Archivé' }])).toEqual(['Clous']);
  });
});

describe('edit values and saved record', () => {
  it('takes every field of the record, empty when missing, with its id, and never the envelope', () => {
    const v = valeursEdition(ventes.champs, { id: 'r1', nom_client: 'X', op_uuid: 'o', version_enregistrement: 3 });
    expect(v.id).toBe('r1');
    expect(v.quantite).toBe('');
    expect('op_uuid' in v).toBe(false);
    expect(ficheAEnregistrer(v, 'r1')).toMatchObject({ id: 'r1', est_exemple: false });
    expect('id' in ficheAEnregistrer({ id: 'x', a: 1 }, null)).toBe(false);
  });
});

describe('quick creation', () => {
  it('offers the first six plain fields plus every other required one', () => {
    expect(champsCreationRapide(stocks.champs).map((c) => c.cle)).toEqual([
      'code_stock', 'designation', 'rayon', 'unite', 'quantite_stock', 'seuil_alerte', 'prix_unitaire', 'date_maj', 'statut',
    ]);
    expect(champsCreationRapide(moduleParId('module1')!.champs).map((c) => c.cle)).toEqual([
      'code_article', 'designation', 'categorie', 'unite_vente', 'prix_achat', 'prix_unitaire', 'statut',
    ]);
  });
  it('refuses the first missing required field, then a bad date, and computes the rest', () => {
    const defauts = valeursNouveauFormulaire(stocks.champs, null);
    expect(validerCreationRapide(stocks, { ...defauts, designation: 'Sable' })).toEqual({
      erreur: 'Le champ « Stock actuel » est obligatoire.',
    });
    const complet = { ...defauts, designation: 'Sable', quantite_stock: 2, seuil_alerte: 1, prix_unitaire: 300 };
    expect(validerCreationRapide(stocks, { ...complet, date_maj: '99/99/2026' })).toEqual({
      erreur: 'Date inventaire : Le mois doit être compris entre 01 et 12.',
    });
    const r = validerCreationRapide(stocks, complet);
    expect('fiche' in r && r.fiche).toMatchObject({ valeur_stock: 600, est_exemple: false });
  });
});

it('keeps drafts apart per module and training mode', () => {
  expect(cleBrouillon('module2', false)).toBe('zelvar-draft-module2-op');
  expect(cleBrouillon('module2', true)).toBe('zelvar-draft-module2-form');
});

it('shares a sale as a bold title and one line per filled field, amounts with currency', () => {
  const texte = texteWhatsApp(ventes, { numero_facture: 'FAC-1', quantite: 2, prix_unitaire: 21500, montant_total: 43000, montant_verse: 0, observations: ' ', id: 'zz' }, 'Quincaillerie Djiri', 'FCFA');
  expect(texte.split('\n')).toEqual([
    '*Quincaillerie Djiri — Vente / Facture*',
    '- N° facture / devis : FAC-1',
    '- Quantité : 2',
    '- Prix unitaire : 21\u00a0500 FCFA',
    '- Total TTC : 43\u00a0000 FCFA',
    '- Encaissé : 0 FCFA',
  ]);
});

import { describe, expect, it } from 'vitest';
import { calculerChamps, moduleParTable, MODULES } from '../definitions';
import type { DefinitionModule, Fiche } from '../definitions/types';
import { champsPartages, lignesDocument, statutTransformation, totauxDocument } from './document';
import { causeMouvement, effetLigne, mouvementsChangement, stockApresMouvement, statutZone } from './mouvements';
import { repartirPaiement } from './paiement';
import { designationReference, trouverReference } from './references';

const module = (id: string): DefinitionModule => MODULES.find((m) => m.id === id)!;
const VENTES = module('module2');
const STOCKS = module('module3');
const ACHATS = module('module4');
const CATALOGUE = module('module1');

const exemples = (m: DefinitionModule): Fiche[] =>
  m.exemples.map((e, i) => calculerChamps(m, { ...e, id: `ex-${m.id}-${i + 1}` }));

describe('definitions of documents of several lines', () => {
  it.each([
    ['module1', undefined],
    ['module2', { champs: ['code_article', 'quantite', 'prix_unitaire'], prix: 'prix_unitaire', table: 'catalogue_quincaillerie', sens: -1 }],
    ['module3', undefined],
    ['module4', { champs: ['code_stock', 'quantite', 'prix_unitaire'], prix: 'prix_unitaire', table: 'stocks_quincaillerie', sens: 1 }],
    ['module5', undefined],
  ])('%s', (id, attendu) => {
    const m = module(id);
    if (!attendu) {
      expect(m.lignes).toBeUndefined();
      return;
    }
    const l = m.lignes!;
    expect(l.champs).toEqual(attendu.champs);
    // Every named field exists, the reference points where the price comes from.
    for (const cle of [...l.champs, l.prix, l.quantite, l.total, l.paye, l.reste, l.date, ...l.partie]) {
      expect(m.champs.some((c) => c.cle === cle)).toBe(true);
    }
    const ref = m.champs.find((c) => c.cle === l.reference)!;
    expect(ref.reference).toBe(attendu.table);
    expect(moduleParTable(attendu.table)!.champs.some((c) => c.cle === l.prixSource)).toBe(true);
    expect(l.mouvement?.sens).toBe(attendu.sens);
    expect(moduleParTable(l.mouvement!.table)?.stock).toBeDefined();
  });

  it('shares everything but the line fields, the computed ones and the payment', () => {
    expect(champsPartages(VENTES, VENTES.lignes!)).toEqual([
      'numero_facture', 'date_vente', 'type_client', 'nom_client', 'mode_paiement', 'statut', 'observations',
    ]);
    expect(champsPartages(ACHATS, ACHATS.lignes!)).toEqual(['numero_achat', 'date_achat', 'fournisseur', 'telephone', 'statut', 'observations']);
  });

  it('links the cement stock example to the cement article, and keeps the stock list columns', () => {
    const champ = STOCKS.champs.find((c) => c.cle === 'code_article')!;
    expect(champ).toMatchObject({ libelle: 'Article catalogue', type: 'reference', reference: 'catalogue_quincaillerie' });
    expect(champ.obligatoire).toBeFalsy();
    expect(STOCKS.exemples[0].code_article).toBe('ART-FRL-001');
    expect(STOCKS.colonnes).toEqual(['code_stock', 'designation', 'rayon', 'quantite_stock', 'seuil_alerte', 'prix_unitaire']);
  });
});

describe('repartirPaiement', () => {
  it.each([
    [[100, 200, 300], 600, [100, 200, 300]],
    [[100, 200, 300], 250, [100, 150, 0]],
    [[100, 200, 300], 0, [0, 0, 0]],
    [[100, 200, 300], 700, [100, 200, 400]],
    [[100, 0, 300], 150, [100, 0, 50]],
    [[500], 100, [100]],
    [[], 100, []],
    [[100, 200], -50, [0, 0]],
  ])('%j paid %i → %j', (totaux, paye, attendu) => {
    const parts = repartirPaiement(totaux, paye);
    expect(parts).toEqual(attendu);
    if (totaux.length > 0) {
      // The remainders the records compute sum to what the document still owes.
      const restes = totaux.reduce((s, t, i) => s + Math.max(0, t - parts[i]), 0);
      const total = totaux.reduce((s, t) => s + t, 0);
      expect(restes).toBe(Math.max(0, total - Math.max(0, paye)));
    }
  });
});

describe('references: a code or a designation names the same record', () => {
  const catalogue = exemples(CATALOGUE);
  it.each([
    ['ART-FRL-002', 'ex-module1-2'],
    ['Tôle Bac Alu Galvanisée 3 m (Ép. 0,35 mm)', 'ex-module1-2'],
    ['  ART-FRL-001 ', 'ex-module1-1'],
    ['inconnu', undefined],
    ['', undefined],
  ])('%s', (valeur, id) => {
    expect(trouverReference(catalogue, valeur, 'code_article')?.id).toBe(id);
  });
  it('prints the designation, or the value when nothing matches', () => {
    expect(designationReference('ART-FRL-001', catalogue, 'code_article')).toBe('Ciment Portland CPJ 42.5 (Sac 50 kg)');
    expect(designationReference('ART-XXX', catalogue, 'code_article')).toBe('ART-XXX');
  });
});

describe('stock movements', () => {
  const stocks = exemples(STOCKS);
  const catalogue = exemples(CATALOGUE);
  const tablesVente = { stocks, references: catalogue };
  const modulesVente = { stock: STOCKS, reference: CATALOGUE };
  const mv = VENTES.lignes!.mouvement!;
  const effetVente = (f: Fiche | undefined) => effetLigne(mv, 'code_article', 'quantite', f, modulesVente, tablesVente);
  const ma = ACHATS.lignes!.mouvement!;
  const effetAchat = (f: Fiche | undefined) => effetLigne(ma, 'code_stock', 'quantite', f, { stock: STOCKS, reference: STOCKS }, { stocks, references: stocks });

  it.each([
    ['sale by code', { code_article: 'ART-FRL-001', quantite: 12, statut: 'Payée & Livrée' }, { stockId: 'ex-module3-1', quantite: -12 }],
    ['sale by designation', { code_article: 'Ciment Portland CPJ 42.5 (Sac 50 kg)', quantite: 3, statut: 'Crédit artisan' }, { stockId: 'ex-module3-1', quantite: -3 }],
    ['a quote', { code_article: 'ART-FRL-001', quantite: 12, statut: 'Devis en attente' }, undefined],
    ['a cancelled sale', { code_article: 'ART-FRL-001', quantite: 12, statut: 'Annulée' }, undefined],
    ['an article without tracked stock', { code_article: 'ART-FRL-004', quantite: 1, statut: 'Payée & Livrée' }, undefined],
  ])('%s', (_nom, fiche, attendu) => {
    expect(effetVente(fiche)).toEqual(attendu);
  });

  it.each([
    ['purchase by code', { code_stock: 'STK-FRL-002', quantite: 200, statut: 'Payé comptant' }, { stockId: 'ex-module3-2', quantite: 200 }],
    ['purchase by designation', { code_stock: 'Tuyaux PVC Pression Ø 100 mm + Coudes & Colle', quantite: 5, statut: 'Acompte versé' }, { stockId: 'ex-module3-3', quantite: 5 }],
    ['a cancelled purchase', { code_stock: 'STK-FRL-002', quantite: 200, statut: 'Annulée' }, undefined],
  ])('%s', (_nom, fiche, attendu) => {
    expect(effetAchat(fiche)).toEqual(attendu);
  });

  it('a stock linked by a designation follows sales by code', () => {
    const lies = [{ ...stocks[0], code_article: 'Ciment Portland CPJ 42.5 (Sac 50 kg)' }];
    expect(effetLigne(mv, 'code_article', 'quantite', { code_article: 'ART-FRL-001', quantite: 2, statut: 'Payée & Livrée' }, modulesVente, { stocks: lies, references: catalogue })).toEqual({ stockId: 'ex-module3-1', quantite: -2 });
  });

  it.each([
    ['creation', undefined, { stockId: 'a', quantite: -12 }, [['a', -12]]],
    ['edit 12 → 15', { stockId: 'a', quantite: -12 }, { stockId: 'a', quantite: -15 }, [['a', -3]]],
    ['unchanged', { stockId: 'a', quantite: -12 }, { stockId: 'a', quantite: -12 }, []],
    ['deletion', { stockId: 'a', quantite: -12 }, undefined, [['a', 12]]],
    ['article changed', { stockId: 'a', quantite: -12 }, { stockId: 'b', quantite: -4 }, [['a', 12], ['b', -4]]],
    ['quote turned into a sale', undefined, { stockId: 'a', quantite: -5 }, [['a', -5]]],
  ])('%s', (_nom, avant, apres, attendu) => {
    expect([...mouvementsChangement([{ avant, apres }])]).toEqual(attendu);
  });

  it('sums the lines of one document per stock record', () => {
    expect([...mouvementsChangement([{ apres: { stockId: 'a', quantite: -2 } }, { apres: { stockId: 'a', quantite: -3 } }])]).toEqual([['a', -5]]);
  });

  const suivi = STOCKS.stock!;
  it.each([
    // quantity, threshold, status before, delta → status after
    [120, 40, 'Disponible', -12, 'Disponible'],
    [50, 40, 'Disponible', -10, 'Stock bas'],
    [10, 40, 'Stock bas', -10, 'Rupture'],
    [8, 10, 'Stock bas', -12, 'Rupture'],
    [0, 10, 'Rupture', 200, 'Disponible'],
    [6, 10, 'Stock bas', 2, 'Stock bas'],
    // A status set by hand stays while the quantity stays in its zone.
    [100, 40, 'Urgent à commander', -5, 'Urgent à commander'],
    [100, 40, 'Urgent à commander', -70, 'Stock bas'],
  ])('%i (threshold %i, %s) %+i → %s', (q, seuil, statut, delta, attendu) => {
    const apres = stockApresMouvement(STOCKS, suivi, { quantite_stock: q, seuil_alerte: seuil, prix_unitaire: 100, statut }, delta);
    expect(apres.statut).toBe(attendu);
    expect(apres.quantite_stock).toBe(q + delta);
    expect(apres.valeur_stock).toBe(Math.max(0, (q + delta) * 100));
  });

  it('zones: ≤ 0, ≤ threshold, above', () => {
    expect([statutZone(suivi, -1, 5), statutZone(suivi, 5, 5), statutZone(suivi, 6, 5)]).toEqual(['Rupture', 'Stock bas', 'Disponible']);
  });

  it('names the cause with a true minus sign', () => {
    expect(causeMouvement(mv, 'VEN-2027-0012', -12)).toBe('Vente VEN-2027-0012 : \u221212');
    expect(causeMouvement(ma, 'ACH-2027-0001', 200)).toBe('Achat ACH-2027-0001 : +200');
  });
});

describe('documents', () => {
  const lignes = [
    { id: 'b', numero_facture: 'VEN-1', cree_le: '2027-01-01T10:00:00.001Z', montant_total: 200, montant_verse: 50 },
    { id: 'a', numero_facture: 'VEN-1', cree_le: '2027-01-01T10:00:00.000Z', montant_total: 100, montant_verse: 100 },
    { id: 'c', numero_facture: 'VEN-2', cree_le: '2027-01-01T09:00:00.000Z', montant_total: 5, montant_verse: 0 },
  ];
  it('gathers the lines of a number, in the order they were written', () => {
    expect(lignesDocument(VENTES, lignes, 'VEN-1').map((l) => l.id)).toEqual(['a', 'b']);
    expect(lignesDocument(VENTES, lignes, '')).toEqual([]);
    expect(totauxDocument(VENTES.lignes!, lignesDocument(VENTES, lignes, 'VEN-1'))).toEqual({ total: 300, paye: 150, reste: 150 });
  });
  it('a quote is the same status for the sheet, the stock and the turning into a sale', () => {
    const devis = VENTES.documentsSelonStatut!.map((d) => d.statut);
    expect(devis).toEqual(['Devis en attente']);
    expect(VENTES.lignes!.mouvement!.statutsSansMouvement).toContain(devis[0]);
    expect(VENTES.lignes!.transformation!.depuis).toBe(devis[0]);
    expect(Object.keys(VENTES.lignes!.phrasesMontantParStatut ?? {})).toEqual(devis);
  });
  it.each([
    [1000, 1000, 'Payée & Livrée'],
    [1000, 1200, 'Payée & Livrée'],
    [1000, 400, 'Acompte versé'],
    [1000, 0, 'Crédit artisan'],
  ])('a quote of %i paid %i becomes %s', (total, paye, statut) => {
    expect(statutTransformation(VENTES.lignes!.transformation!, total, paye)).toBe(statut);
  });
});

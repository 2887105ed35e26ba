import { afterEach, describe, expect, it, vi } from 'vitest';
import { calculerChamps } from './calculs';
import { aujourdhui, numerotationCode } from './generateurs';
import { MODULES, moduleParId, moduleParTable } from './modules';
import type { DefinitionModule, Fiche } from './types';

function module(id: string): DefinitionModule {
  const m = moduleParId(id);
  if (!m) throw new Error(id);
  return m;
}

function indicateur(id: string, libelle: string): (fiches: Fiche[]) => number {
  const i = module(id).indicateurs.find((x) => x.libelle === libelle);
  if (!i) throw new Error(libelle);
  return i.formule;
}

const exemplesCalcules = (id: string) => module(id).exemples.map((e) => calculerChamps(module(id), e));

describe('computed fields', () => {
  it.each([
    ['module1', { prix_achat: 4300, prix_unitaire: 5000 }, { marge_unitaire: 700 }],
    ['module1', { prix_achat: 9000, prix_unitaire: 5000 }, { marge_unitaire: 0 }],
    ['module1', { prix_achat: '', prix_unitaire: '1200' }, { marge_unitaire: 1200 }],
    ['module2', { quantite: 30, prix_unitaire: 6200, montant_verse: 140000 }, { montant_total: 186000, reste_a_payer: 46000 }],
    ['module2', { quantite: 2, prix_unitaire: 100, montant_verse: 500 }, { montant_total: 200, reste_a_payer: 0 }],
    ['module2', { quantite: '', prix_unitaire: 5000, montant_verse: 0 }, { montant_total: 0, reste_a_payer: 0 }],
    ['module2', { quantite: -3, prix_unitaire: 5000, montant_verse: -100 }, { montant_total: 0, reste_a_payer: 100 }],
    ['module2', { quantite: 'abc', prix_unitaire: null }, { montant_total: 0, reste_a_payer: 0 }],
    ['module3', { quantite_stock: 120, prix_unitaire: 4300 }, { valeur_stock: 516000 }],
    ['module4', { quantite: 12, prix_unitaire: 19500, montant_verse: 150000 }, { montant_total: 234000, reste_a_payer: 84000 }],
  ])('%s %o gives %o', (id, fiche, attendu) => {
    expect(calculerChamps(module(id), fiche as Fiche)).toMatchObject(attendu);
  });

  it('leaves the caller record untouched and keeps its other fields', () => {
    const fiche = { quantite: 2, prix_unitaire: 10, nom_client: 'A' };
    const resultat = calculerChamps(module('module2'), fiche);
    expect(fiche).not.toHaveProperty('montant_total');
    expect(resultat).toMatchObject({ nom_client: 'A', montant_total: 20, reste_a_payer: 20 });
  });

  it.each([
    ['module1', 'marge_unitaire', [700, 1300, 5000, 9000]],
    ['module2', 'montant_total', [125000, 186000, 43000]],
    ['module2', 'reste_a_payer', [0, 46000, 0]],
    ['module3', 'valeur_stock', [516000, 117000, 134400]],
    ['module4', 'montant_total', [430000, 234000, 96000]],
    ['module4', 'reste_a_payer', [0, 84000, 0]],
  ])('examples of %s generate %s %j', (id, cle, valeurs) => {
    expect(exemplesCalcules(id).map((f) => f[cle])).toEqual(valeurs);
  });
});

describe('indicators', () => {
  it.each<[string, string, Fiche[], number]>([
    ['module1', 'Marge moyenne / article', [], 0],
    ['module1', 'Marge moyenne / article', exemplesCalcules('module1'), 4000],
    // Archived articles are left out of the average; a loss counts as 0, not negative.
    ['module1', 'Marge moyenne / article', [
      { prix_achat: 100, prix_unitaire: 300, statut: 'Disponible' },
      { prix_achat: 500, prix_unitaire: 100, statut: 'Disponible' },
      { prix_achat: 0, prix_unitaire: 9999, statut: 'Archivé' },
    ], 100],
    // Recomputed from the prices, not read from the stored margin; halves round up.
    ['module1', 'Marge moyenne / article', [
      { prix_achat: 0, prix_unitaire: 1, marge_unitaire: 50, statut: 'Disponible' },
      { prix_achat: 0, prix_unitaire: 2, statut: 'Sur commande' },
    ], 2],
    ['module1', 'Marge moyenne / article', [{ prix_unitaire: 1, statut: 'Archivé' }], 0],
    ['module1', 'Articles disponibles', [{ statut: 'Disponible' }, { statut: 'disponible' }, { statut: 'Archivé' }], 1],
    ['module1', 'Total références', [{ statut: 'Archivé' }, {}], 2],
    ['module2', "Chiffre d'affaires ventes", exemplesCalcules('module2'), 354000],
    ['module2', "Chiffre d'affaires ventes", [{ montant_total: 100, statut: 'Annulée' }, { montant_total: '', statut: 'x' }, { montant_total: 7 }], 7],
    ['module2', 'Crédits clients à recouvrer', exemplesCalcules('module2'), 46000],
    // A quote is neither a sale made nor money owed.
    ['module2', "Chiffre d'affaires ventes", [{ montant_total: 90000, reste_a_payer: 90000, statut: 'Devis en attente' }, { montant_total: 5000, reste_a_payer: 2000, statut: 'Acompte versé' }], 5000],
    ['module2', 'Crédits clients à recouvrer', [{ montant_total: 90000, reste_a_payer: 90000, statut: 'Devis en attente' }, { montant_total: 5000, reste_a_payer: 2000, statut: 'Acompte versé' }], 2000],
    ['module2', 'Total ventes & devis', [{ statut: 'Devis en attente' }, {}], 2],
    ['module2', 'Factures payées & livrées', exemplesCalcules('module2'), 2],
    ['module2', 'Total ventes & devis', [], 0],
    ['module3', 'Valeur totale du stock', exemplesCalcules('module3'), 767400],
    ['module3', 'Articles en alerte stock', exemplesCalcules('module3'), 1],
    // Both empty: 0 ≤ 0 is an alert; "Stock bas" counts whatever the quantity.
    ['module3', 'Articles en alerte stock', [{ quantite_stock: '', seuil_alerte: '' }, { quantite_stock: 99, seuil_alerte: 1, statut: 'Stock bas' }, { quantite_stock: 5, seuil_alerte: 4 }], 2],
    ['module3', 'Stocks Dépôt (Disponible)', exemplesCalcules('module3'), 2],
    ['module4', 'Total achats grossistes', exemplesCalcules('module4'), 760000],
    ['module4', 'Reste dû fournisseurs', [...exemplesCalcules('module4'), { reste_a_payer: 5, statut: 'Annulée' }], 84000],
    ['module4', 'Bons payés comptant', exemplesCalcules('module4'), 2],
    ['module5', 'Recettes & recouvrements', module('module5').exemples as Fiche[], 486000],
    ['module5', 'Charges & sorties', module('module5').exemples as Fiche[], 18000],
    ['module5', 'Solde net caisse', [...module('module5').exemples, { montant_entree: 1000, statut: 'Annulée' }], 468000],
    ['module5', 'Solde net caisse', [{ montant_entree: 0, montant_sortie: 500 }], -500],
    ['module5', 'Opérations validées', [{ statut: 'Validé' }, { statut: 'En attente' }], 1],
  ])('%s "%s" over %j is %d', (id, libelle, fiches, attendu) => {
    expect(indicateur(id, libelle)(fiches)).toBe(attendu);
  });

  it('every indicator of every module is 0 over no record', () => {
    for (const m of MODULES) for (const i of m.indicateurs) expect(i.formule([]), `${m.id} ${i.libelle}`).toBe(0);
  });
});

describe('auto generators', () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    ['module1', 'code_article', 'ART'],
    ['module2', 'numero_facture', 'VEN'],
    ['module3', 'code_stock', 'STO'],
    ['module4', 'numero_achat', 'ACH'],
    ['module5', 'numero_piece', 'CAI'],
  ])('%s proposes %s as %s-YYYY-NNNN from the epoch milliseconds', (id, cle, prefixe) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    const midi = Date.UTC(2026, 10, 29, 12);
    vi.setSystemTime(midi - (midi % 10000) + 42);
    const champ = module(id).champs.find((c) => c.cle === cle);
    expect(champ?.auto?.()).toBe(`${prefixe}-2026-0042`);
  });

  it.each([
    [new Date(2026, 0, 5, 0, 0, 1), '05/01/2026'],
    [new Date(2026, 11, 31, 23, 59, 59), '31/12/2026'],
  ])('today at %s is %s in local time', (instant, attendu) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(instant);
    expect(aujourdhui()).toBe(attendu);
    expect(numerotationCode('X')()).toMatch(new RegExp(`^X-${instant.getFullYear()}-\\d{4}$`));
  });

  it('date fields of every module propose today', () => {
    const dates = MODULES.flatMap((m) => m.champs.filter((c) => c.type === 'date'));
    expect(dates.map((c) => c.cle)).toEqual(['date_vente', 'date_maj', 'date_achat', 'date_operation']);
    for (const c of dates) expect(c.auto).toBe(aujourdhui);
  });
});

describe('module list', () => {
  it('holds the five modules in order, found by id and by table', () => {
    expect(MODULES.map((m) => m.id)).toEqual(['module1', 'module2', 'module3', 'module4', 'module5']);
    for (const m of MODULES) {
      expect(moduleParId(m.id)).toBe(m);
      expect(moduleParTable(m.table)).toBe(m);
    }
    expect(moduleParId('module6')).toBeUndefined();
    expect(moduleParTable('comptes')).toBeUndefined();
  });

  it('gives each module one status field keyed statut, columns and references that exist', () => {
    for (const m of MODULES) {
      const statuts = m.champs.filter((c) => c.type === 'statut');
      expect(statuts.map((c) => c.cle), m.id).toEqual(['statut']);
      const cles = new Set(m.champs.map((c) => c.cle));
      expect(cles.size).toBe(m.champs.length);
      for (const col of [...m.colonnes, m.triDefaut.colonne]) expect(cles.has(col), `${m.id} ${col}`).toBe(true);
      for (const c of m.champs) {
        if (c.type === 'reference') expect(moduleParTable(c.reference ?? '')).toBeDefined();
        if (c.type === 'calcule') expect(c.calcule).toBeTypeOf('function');
        if (c.type === 'select' || c.type === 'statut') expect(c.options?.length).toBeGreaterThan(0);
      }
      // Examples carry options that the form offers.
      for (const e of m.exemples) {
        for (const c of m.champs) if (c.options) expect(c.options).toContain(e[c.cle]);
      }
      expect(m.documents).toHaveLength(1);
      expect(m.documents[0]).toMatchObject({ format: 'A4', signable: true });
    }
    expect(MODULES.reduce((n, m) => n + m.exemples.length, 0)).toBe(16);
  });

  it('gives fictional Congo-Brazzaville mobile numbers to the purchase examples', () => {
    for (const e of module('module4').exemples) expect(e.telephone).toMatch(/^\+242 06 \d{3} \d{2} \d{2}$/);
  });
});

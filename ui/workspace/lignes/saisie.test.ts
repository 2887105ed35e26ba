import { describe, expect, it } from 'vitest';
import { calculerChamps, moduleParId } from '../../../app/definitions';
import type { DefinitionModule, Fiche } from '../../../app/definitions';
import {
  accepteLignes,
  ajouterLigne,
  alertesStock,
  changementSaisie,
  changerLigne,
  changerPartage,
  nouvelleSaisie,
  retirerLigne,
  saisieDuDocument,
  scannerDansSaisie,
  totalSaisie,
  validerSaisie,
  type ModuleLignes,
  type Saisie,
} from './saisie';

const VENTES = moduleParId('module2') as ModuleLignes;
const CATALOGUE = moduleParId('module1')!;
const STOCKS = moduleParId('module3')!;
const exemples = (m: DefinitionModule): Fiche[] => m.exemples.map((e, i) => calculerChamps(m, { ...e, id: `ex-${m.id}-${i + 1}` }));
const catalogue = exemples(CATALOGUE);
const refs = { module: CATALOGUE, fiches: catalogue };

function saisie(lignes: [string, number][], paye: number | '' = ''): Saisie {
  let s = changerPartage(nouvelleSaisie(VENTES), 'nom_client', 'Chantier');
  lignes.forEach(([article, q], i) => {
    if (i > 0) s = ajouterLigne(VENTES, s);
    s = changerLigne(VENTES, s, i + 1, 'code_article', article, refs);
    s = changerLigne(VENTES, s, i + 1, 'quantite', q, refs);
  });
  return { ...s, paye };
}

describe('the multi-line form', () => {
  it('is offered by sales and purchases only', () => {
    expect(['module1', 'module2', 'module3', 'module4', 'module5'].map((id) => accepteLignes(moduleParId(id)!))).toEqual([false, true, false, true, false]);
  });

  it('copies the unit price of an article named by designation or code, editable after', () => {
    let s = saisie([['Ciment Portland CPJ 42.5 (Sac 50 kg)', 2], ['ART-FRL-002', 1]]);
    expect(s.lignes.map((l) => l.valeurs.prix_unitaire)).toEqual([5000, 6200]);
    s = changerLigne(VENTES, s, 1, 'prix_unitaire', 4800, refs);
    expect(totalSaisie(VENTES, s)).toBe(2 * 4800 + 6200);
    // A text naming nothing keeps the price as it was.
    s = changerLigne(VENTES, s, 2, 'code_article', 'Article libre', refs);
    expect(s.lignes[1].valeurs.prix_unitaire).toBe(6200);
  });

  it('saves one record per line with the shared fields and the payment allocated in order', () => {
    const c = changementSaisie(VENTES, saisie([['ART-FRL-001', 10], ['ART-FRL-002', 10], ['ART-FRL-003', 1]], 60000));
    expect(c.lignes.map((l) => [l.fiche.nom_client, l.fiche.montant_total, l.fiche.montant_verse, l.fiche.reste_a_payer])).toEqual([
      ['Chantier', 50000, 50000, 0],
      ['Chantier', 62000, 10000, 52000],
      ['Chantier', 21500, 0, 21500],
    ]);
    const numeros = new Set(c.lignes.map((l) => l.fiche.numero_facture));
    expect(numeros.size).toBe(1);
    expect(c.supprimees).toEqual([]);
    expect(c.lignes.every((l) => l.versionBase === undefined && l.fiche.id === undefined)).toBe(true);
  });

  it('an edited document keeps its ids and versions, and deletes the lines removed', () => {
    const stockees = changementSaisie(VENTES, saisie([['ART-FRL-001', 1], ['ART-FRL-002', 2], ['ART-FRL-003', 3]])).lignes.map((l, i) => ({
      ...l.fiche, id: `l${i + 1}`, version_enregistrement: i + 1, cree_le: `2027-01-01T00:00:00.00${i}Z`,
    }));
    let s = saisieDuDocument(VENTES, stockees);
    expect(s.lignes.map((l) => l.valeurs.quantite)).toEqual([1, 2, 3]);
    s = retirerLigne(VENTES, s, 2);
    s = ajouterLigne(VENTES, s);
    s = changerLigne(VENTES, s, 3, 'code_article', 'ART-FRL-004', refs);
    s = changerLigne(VENTES, s, 3, 'quantite', 1, refs);
    const c = changementSaisie(VENTES, s);
    expect(c.lignes.map((l) => [l.fiche.id, l.versionBase])).toEqual([['l1', 1], ['l3', 3], [undefined, undefined]]);
    expect(c.supprimees).toEqual([{ id: 'l2', versionBase: 2 }]);
  });

  it('keeps one row when the last is removed', () => {
    const s = retirerLigne(VENTES, saisie([['ART-FRL-001', 1]]), 1);
    expect(s.lignes).toHaveLength(1);
    expect(s.lignes[0].valeurs.code_article).toBe('');
  });

  it('names the failing line and field', () => {
    let s = saisie([['ART-FRL-001', 1], ['', '' as unknown as number]]);
    s = changerPartage(s, 'nom_client', '');
    expect(validerSaisie(VENTES, { ...s, paye: -5 })).toEqual({
      nom_client: 'Le champ « Client / Chantier » est obligatoire.',
      'ligne-2-code_article': 'Le champ « Article vendu » est obligatoire.',
      'ligne-2-quantite': 'Le champ « Quantité » est obligatoire.',
      'ligne-2-prix_unitaire': 'Le champ « Prix unitaire » est obligatoire.',
      montant_verse: 'Le champ « Encaissé » ne peut pas être négatif.',
    });
  });

  describe('stock notes', () => {
    const stocks = exemples(STOCKS).map((f) => (f.id === 'ex-module3-1' ? { ...f, quantite_stock: 8 } : f));
    const tables = { stock: STOCKS, stocks, reference: CATALOGUE, references: catalogue };
    it.each([
      ['more than the stock', [['ART-FRL-001', 12]], ['Stock insuffisant : 8 Sacs en stock']],
      ['two lines together beyond it', [['ART-FRL-001', 5], ['ART-FRL-001', 5]], ['Stock insuffisant : 8 Sacs en stock', 'Stock insuffisant : 8 Sacs en stock']],
      ['within the stock', [['ART-FRL-001', 8]], [undefined]],
      ['an article no stock follows', [['ART-FRL-004', 1]], ['Article sans stock suivi']],
    ] as [string, [string, number][], (string | undefined)[]][])('%s', (_n, lignes, attendu) => {
      expect(alertesStock(VENTES, saisie(lignes), tables)).toEqual(attendu);
    });
    it('a quote warns of nothing, and an edit counts what the document already took', () => {
      const devis = changerPartage(saisie([['ART-FRL-001', 12]]), 'statut', 'Devis en attente');
      expect(alertesStock(VENTES, devis, tables)).toEqual([undefined]);
      const prise = { ...changementSaisie(VENTES, saisie([['ART-FRL-001', 10]])).lignes[0].fiche, id: 'l1', version_enregistrement: 1 };
      const edition = changerLigne(VENTES, saisieDuDocument(VENTES, [prise]), 1, 'quantite', 15, refs);
      expect(alertesStock(VENTES, edition, tables)).toEqual([undefined]);
    });
  });
});

describe('a scanned code in the multi-line form', () => {
  const codeDe = (i: number) => String(catalogue[i]!.code_article);
  const lignes = (s: Saisie) => s.lignes.map((l) => [l.valeurs.code_article, l.valeurs.quantite, l.valeurs.prix_unitaire]);
  const scan = (s: Saisie, code: string, cible?: number) => {
    const r = scannerDansSaisie(VENTES, s, code, refs, cible);
    if ('inconnu' in r) throw new Error(`inconnu : ${code}`);
    return r.saisie;
  };

  it('fills the empty last line, adds a line for a new article, and counts one more of an article already there', () => {
    let s = scan(nouvelleSaisie(VENTES), codeDe(0));
    s = scan(s, codeDe(1));
    s = scan(s, codeDe(0).toLowerCase());
    expect(lignes(s)).toEqual([
      [catalogue[0]!.designation, 2, catalogue[0]!.prix_unitaire],
      [catalogue[1]!.designation, 1, catalogue[1]!.prix_unitaire],
    ]);
  });

  it('in a line’s article field: that line takes the article, or the line already holding it counts one more and the field is emptied', () => {
    let s = scan(nouvelleSaisie(VENTES), codeDe(2));
    s = ajouterLigne(VENTES, s);
    s = changerLigne(VENTES, s, 2, 'code_article', codeDe(3), refs);
    s = scan(s, codeDe(3), 2);
    expect(lignes(s)[1]).toEqual([catalogue[3]!.designation, 1, catalogue[3]!.prix_unitaire]);
    s = ajouterLigne(VENTES, s);
    s = changerLigne(VENTES, s, 3, 'code_article', codeDe(2), refs);
    s = scan(s, codeDe(2), 3);
    expect(lignes(s).map((l) => [l[0], l[1]])).toEqual([
      [catalogue[2]!.designation, 2],
      [catalogue[3]!.designation, 1],
      ['', ''],
    ]);
  });

  it('an unknown code changes nothing', () => {
    const s = scan(nouvelleSaisie(VENTES), codeDe(0));
    expect(scannerDansSaisie(VENTES, s, 'XYZ-999', refs)).toEqual({ inconnu: true });
  });
});

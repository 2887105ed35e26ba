import { describe, expect, it } from 'vitest';
import { calculerChamps, moduleParId, type Fiche } from '../app/definitions';
import { requeteDocumentLignes, nomFichierDocumentLignes } from './documentLignes';
import { construireDescription } from './pdf/description';

const VENTES = moduleParId('module2')!;
const ACHATS = moduleParId('module4')!;
const CATALOGUE = moduleParId('module1')!;
const STOCKS = moduleParId('module3')!;
const articles = CATALOGUE.exemples.map((e) => calculerChamps(CATALOGUE, e));
const stocks = STOCKS.exemples.map((e) => calculerChamps(STOCKS, e));

const ligne = (code_article: string, quantite: number, prix: number, verse: number, statut = 'Acompte versé'): Fiche =>
  calculerChamps(VENTES, {
    numero_facture: 'VEN-2027-0012', date_vente: '15/12/2026', nom_client: 'Chantier Djiri', type_client: 'Client comptoir',
    code_article, quantite, prix_unitaire: prix, montant_verse: verse, mode_paiement: 'Wave', statut,
  });

const texte = (b: { texte: string }[] | undefined) => (b ?? []).map((x) => x.texte);

describe('the A4 document of a document number', () => {
  const lignes = [ligne('ART-FRL-001', 10, 5000, 50000), ligne('Tôle Bac Alu Galvanisée 3 m (Ép. 0,35 mm)', 3, 6200, 10000), ligne('ART-XXX', 1, 1000, 0)];

  it('an invoice: designations, totals, payment, amount in words', () => {
    const r = requeteDocumentLignes({ module: VENTES, lignes, references: articles, structure: {}, devise: 'FCFA' });
    expect(r.titre).toBe('FACTURE');
    expect(r.reference).toBe('VEN-2027-0012');
    expect(r.dateDocument).toBe('15/12/2026');
    expect(r.entetes).toEqual(['Désignation', 'Qté', 'P.U.', 'Montant']);
    expect(r.lignes.map((l) => l[0])).toEqual(['Ciment Portland CPJ 42.5 (Sac 50 kg)', 'Tôle Bac Alu Galvanisée 3 m (Ép. 0,35 mm)', 'ART-XXX']);
    expect(r.ligneTotaux?.[3]).toBe('69\u00a0600 FCFA');
    expect(texte(r.blocsAvant)).toEqual(['Client : Chantier Djiri — Client comptoir']);
    expect(texte(r.blocsApres)).toEqual([
      'Encaissé : 60\u00a0000 FCFA',
      'Reste à payer : 9\u00a0600 FCFA',
      'Mode de paiement : Wave',
      'Arrêtée la présente facture à la somme de soixante-neuf mille six cents francs CFA.',
    ]);
    // Both blocks reach the PDF description, around the table.
    const d = JSON.stringify(construireDescription(r).content);
    expect(d.indexOf('Client : Chantier')).toBeLessThan(d.indexOf('Désignation'));
    expect(d.indexOf('soixante-neuf mille')).toBeGreaterThan(d.indexOf('Désignation'));
  });

  it('a quote: "DEVIS", valid 30 days, no payment rows', () => {
    const devis = lignes.map((l) => ({ ...l, statut: 'Devis en attente' }));
    const r = requeteDocumentLignes({ module: VENTES, lignes: devis, references: articles, structure: {}, devise: 'FCFA' });
    // The sheet's own quote title; documents print titles in capitals.
    expect(r.titre).toBe('Devis');
    expect(JSON.stringify(construireDescription(r).content)).toContain('"DEVIS"');
    expect(texte(r.blocsAvant)).toEqual(['Client : Chantier Djiri — Client comptoir', "Valable jusqu'au 14/01/2027"]);
    expect(texte(r.blocsApres)).toEqual(['Arrêté le présent devis à la somme de soixante-neuf mille six cents francs CFA.']);
  });

  it('a purchase: a delivery note naming the stock delivered', () => {
    const achat = calculerChamps(ACHATS, { numero_achat: 'ACH-1', date_achat: '01/01/2027', fournisseur: 'Grossiste', code_stock: 'STK-FRL-002', quantite: 2, prix_unitaire: 19500, montant_verse: 39000, statut: 'Payé comptant' });
    const r = requeteDocumentLignes({ module: ACHATS, lignes: [achat], references: stocks, structure: {}, devise: 'FCFA' });
    expect(r.titre).toBe("BON D'APPROVISIONNEMENT");
    expect(r.lignes[0][0]).toBe('Clous Pointes Acier 80 mm & 100 mm (Cartons 25 kg)');
    expect(texte(r.blocsAvant)).toEqual(['Fournisseur : Grossiste']);
  });

  it('file name', () => {
    expect(nomFichierDocumentLignes('module2', 'VEN/2027 0012', 5)).toBe('module2-document-VEN-2027-0012-5.pdf');
  });
});

describe('the printable page of a document number', () => {
  it('carries the client block and the amount in words around the table, escaped', async () => {
    const { construirePageImprimable } = await import('./impression/pageImprimable');
    const r = requeteDocumentLignes({ module: VENTES, lignes: [ligne('ART-FRL-001', 1, 5000, 0)].map((l) => ({ ...l, nom_client: '<b>Djiri</b>' })), references: articles, structure: {}, devise: 'FCFA' });
    const html = construirePageImprimable(r);
    expect(html).toContain('Client : &lt;b&gt;Djiri&lt;/b&gt;');
    expect(html.indexOf('Client :')).toBeLessThan(html.indexOf('<table>'));
    expect(html.indexOf('cinq mille francs CFA')).toBeGreaterThan(html.indexOf('</table>'));
  });
});

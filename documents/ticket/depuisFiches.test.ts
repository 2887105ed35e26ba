import { describe, expect, it } from 'vitest';
import { MODULE_VENTES } from '../../app/definitions/module2-ventes';
import { lireStructure } from '../requete';
import { designationReference, donneesTicket, lignesDuDocument } from './depuisFiches';

const catalogue = [
  { id: 'a', code_article: 'ART-FRL-001', designation: 'Ciment CPJ 42.5' },
  { id: 'b', code_article: 'ART-FRL-002', designation: 'Tôle bac alu 3 m' },
];

describe('receipt figures from sale records', () => {
  it.each([
    ['ART-FRL-001', 'Ciment CPJ 42.5'],
    ['Tôle bac alu 3 m', 'Tôle bac alu 3 m'],
    ['  ART-FRL-002 ', 'Tôle bac alu 3 m'],
    ['Article disparu', 'Article disparu'],
    [undefined, ''],
  ])('a reference %j reads %j', (valeur, attendu) => {
    expect(designationReference(valeur, catalogue, 'code_article')).toBe(attendu);
  });

  it('takes every line of the document, oldest first, and sums its figures', () => {
    const ventes = [
      { id: '2', numero_facture: 'VEN-1', cree_le: '2027-01-05T10:01:00.000Z', code_article: 'Tôle bac alu 3 m', quantite: 2, prix_unitaire: 7500, montant_total: 15000, montant_verse: 10000, reste_a_payer: 5000, mode_paiement: 'Espèces', date_vente: '05/01/2027' },
      { id: '1', numero_facture: 'VEN-1', cree_le: '2027-01-05T10:00:00.000Z', code_article: 'ART-FRL-001', quantite: 3, prix_unitaire: 5200, montant_total: 15600, montant_verse: 15600, reste_a_payer: 0, mode_paiement: 'Espèces', date_vente: '05/01/2027' },
      { id: '3', numero_facture: 'VEN-2', cree_le: '2027-01-05T11:00:00.000Z', code_article: 'ART-FRL-001', quantite: 1, montant_total: 5200 },
    ];
    const lignes = lignesDuDocument(ventes[0]!, ventes, 'numero_facture');
    expect(lignes.map((l) => l.id)).toEqual(['1', '2']);
    const d = donneesTicket(lignes, {
      module: { ...MODULE_VENTES, ticket: MODULE_VENTES.ticket! },
      references: catalogue,
      cleCodeReference: 'code_article',
      structure: lireStructure({}),
      devise: 'FCFA',
      caissier: 'Afi',
      largeurMm: 80,
    });
    expect(d).toMatchObject({ numero: 'VEN-1', total: 30600, verse: 25600, reste: 5000, modePaiement: 'Espèces', caissier: 'Afi' });
    expect(d.horodatage).toMatch(/^05\/01\/2027 \d\d:\d\d$/);
    expect(d.lignes).toEqual([
      { designation: 'Ciment CPJ 42.5', quantite: 3, prixUnitaire: 5200, montant: 15600 },
      { designation: 'Tôle bac alu 3 m', quantite: 2, prixUnitaire: 7500, montant: 15000 },
    ]);
  });

  it('a quote is titled as one, with its validity, and carries no payment', () => {
    const devis = { id: 'd', numero_facture: 'VEN-9', statut: 'Devis en attente', date_vente: '05/01/2027', montant_total: 100 };
    const d = donneesTicket([devis], {
      module: { ...MODULE_VENTES, ticket: MODULE_VENTES.ticket! },
      references: [],
      cleCodeReference: 'code_article',
      structure: lireStructure({}),
      devise: 'FCFA',
      caissier: '',
      largeurMm: 80,
    });
    expect(d.devis).toEqual({ titre: 'DEVIS', validite: "Valable jusqu'au 04/02/2027" });
  });

  it('a record without a number is a document of its own', () => {
    const seule = { id: 'x', numero_facture: '' };
    expect(lignesDuDocument(seule, [seule, { id: 'y', numero_facture: '' }], 'numero_facture')).toEqual([seule]);
  });
});

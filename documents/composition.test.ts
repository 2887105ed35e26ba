import { describe, expect, it } from 'vitest';
import { MODULES } from '../app/definitions';
import type { DefinitionModule } from '../app/definitions';
import {
  avecExtensionPdf,
  colonnesDocument,
  nomFichierDocument,
  nomFichierPartage,
  nomFichierVierge,
  requeteFiche,
  requeteListe,
  requeteVierge,
} from './composition';
import { avecCellule, avecColonne, avecDensite, dispositionParDefaut } from './preferences/disposition';

const VENTES = MODULES.find((m) => m.id === 'module2')!;
const STOCKS = MODULES.find((m) => m.id === 'module3')!;
const CONTEXTE = { structure: { nomOrganisme: 'Q' }, devise: 'FCFA', date: '14/12/2026' };
const vente = (id: string, n: string, total: number) => ({ id, numero_facture: n, date_vente: '01/12/2026', nom_client: 'A', quantite: 2, montant_total: total });

describe('list documents', () => {
  it('takes the list columns, then in landscape the other fields without long texts, cut to the maximum', () => {
    expect(colonnesDocument(VENTES, 'portrait')).toEqual(VENTES.colonnes.slice(0, 6));
    const paysage = colonnesDocument(VENTES, 'landscape');
    expect(paysage).toHaveLength(9);
    expect(paysage.slice(0, VENTES.colonnes.length)).toEqual([...VENTES.colonnes]);
    expect(paysage).not.toContain('observations');
  });

  it('formats money, totals more than one record and carries the reference of a single one', () => {
    const deux = requeteListe(VENTES, [vente('a', 'VEN-1', 1500), vente('b', 'VEN-2', 2500.4)], dispositionParDefaut(), 'landscape', CONTEXTE);
    const iTotal = deux.entetes.indexOf('Total TTC');
    expect(deux.titre).toBe(`État — ${VENTES.nom}`);
    expect(deux.lignes[0][iTotal]).toBe('1\u00A0500 FCFA');
    expect(deux.ligneTotaux?.[0]).toBe('TOTAL (2)');
    expect(deux.ligneTotaux?.[iTotal]).toBe('4\u00A0000 FCFA');
    expect(deux.ligneTotaux?.[deux.entetes.indexOf('Quantité')]).toBe('');
    expect(deux.reference).toBeUndefined();
    const une = requeteListe(VENTES, [vente('abcdef123456', '', 10)], dispositionParDefaut(), 'portrait', CONTEXTE, true);
    expect(une.titre).toBe(`${VENTES.nom} — Sélection`);
    expect(une.ligneTotaux).toBeUndefined();
    expect(une.reference).toBe('abcdef12');
    expect(requeteListe(VENTES, [vente('x', 'VEN-9', 1)], dispositionParDefaut(), 'portrait', CONTEXTE).reference).toBe('VEN-9');
  });

  it('gives every row its own amount when amounts repeat, are missing or are not numbers', () => {
    const valeurs = [1500, '1500', 1500, undefined, 'abc', 2500.5, 1500, null, -0];
    const r = requeteListe(VENTES, valeurs.map((v, i) => ({ ...vente(`v${i}`, `VEN-${i}`, 0), montant_total: v })), dispositionParDefaut(), 'landscape', CONTEXTE);
    const iTotal = r.entetes.indexOf('Total TTC');
    expect(r.lignes.map((l) => l[iTotal])).toEqual(['1\u00A0500 FCFA', '1\u00A0500 FCFA', '1\u00A0500 FCFA', '0 FCFA', '0 FCFA', '2\u00A0501 FCFA', '1\u00A0500 FCFA', '0 FCFA', '0 FCFA']);
  });

  it('passes the resolved layouts of headers and cells, and the density', () => {
    let d = avecColonne(dispositionParDefaut(), 'designation', { h: 'right' });
    d = avecCellule(d, 'r2', 'designation', { h: 'left', v: 'top' });
    d = avecDensite(d, 'confort');
    const r = requeteListe(STOCKS, [{ id: 'r1', designation: 'Ciment' }, { id: 'r2', designation: 'Fer' }], d, 'landscape', CONTEXTE);
    const i = r.entetes.indexOf('Matériau / Outil en stock');
    expect(r.alignementsEntetes?.[i]).toEqual({ h: 'right', v: 'middle', pad: 'confort' });
    expect(r.alignements?.[i]).toBe('right');
    expect(r.alignementsCellules?.[0][i].h).toBe('right');
    expect(r.alignementsCellules?.[1][i]).toEqual({ h: 'left', v: 'top', pad: 'confort' });
    expect(r.densiteTableau).toBe('confort');
    expect(r.alignements?.[r.entetes.indexOf('Stock actuel')]).toBe('right');
  });
});

describe('record sheet', () => {
  const module7 = { ...STOCKS, champs: STOCKS.champs.slice(0, 7) } as DefinitionModule;
  const fiche = { id: 'r1', code_stock: 'STO-1', designation: '  Ciment  ', prix_unitaire: 5000 };

  it('in portrait: one row per field, money formatted, "—" when empty', () => {
    const r = requeteFiche(module7, fiche, 'portrait', CONTEXTE);
    expect(r.entetes).toEqual(['Rubrique', 'Information enregistrée']);
    expect(r.largeursColonnes).toEqual(['34%', '66%']);
    expect(r.lignes).toHaveLength(7);
    expect(r.lignes[1]).toEqual(['Matériau / Outil en stock', 'Ciment']);
    expect(r.lignes[2][1]).toBe('—');
    expect(r.lignes[6][1]).toBe('5\u00A0000 FCFA');
    expect([r.titre, r.reference, r.alignementsCellules]).toEqual([STOCKS.objetCentral, 'STO-1', undefined]);
  });

  it('in landscape: 7 fields give 4 rows, the last with empty right-hand cells', () => {
    const r = requeteFiche(module7, fiche, 'landscape', CONTEXTE);
    expect(r.entetes).toEqual(['Rubrique', 'Information', 'Rubrique', 'Information']);
    expect(r.largeursColonnes).toEqual(['19%', '31%', '19%', '31%']);
    expect(r.lignes).toHaveLength(4);
    expect(r.lignes[0][2]).toBe(module7.champs[4].libelle);
    expect(r.lignes[3].slice(2)).toEqual(['', '']);
  });
});

describe('a sale sheet follows its status', () => {
  const vendue = { id: 'v1', numero_facture: 'VEN-7', date_vente: '15/12/2026', nom_client: 'Chantier Djiri', quantite: 2, prix_unitaire: 5000, montant_total: 10000, montant_verse: 0, reste_a_payer: 10000, mode_paiement: 'Espèces' };
  const libelles = (r: { lignes: string[][] }) => r.lignes.map((l) => l[0]);
  it.each([
    ['Devis en attente', '15/12/2026', 'Devis', ["Valable jusqu'au 14/01/2027"]],
    ['Devis en attente', '', 'Devis', ["Valable jusqu'au 13/01/2027"]],
    ['Devis en attente', '4/1/2027', 'Devis', ["Valable jusqu'au 13/01/2027"]],
    ['Payée & Livrée', '15/12/2026', 'Vente / Facture', undefined],
    ['Crédit artisan', '15/12/2026', 'Vente / Facture', undefined],
  ])('"%s" of %s: %s, %j', (statut, date, titre, mentions) => {
    const r = requeteFiche(VENTES, { ...vendue, statut, date_vente: date }, 'portrait', CONTEXTE);
    expect([r.titre, r.mentionsEntete, r.copieClient]).toEqual([titre, mentions, true]);
    const paiement = ['Encaissé', 'Reste à payer', 'Paiement'];
    if (titre === 'Devis') {
      expect(libelles(r)).not.toEqual(expect.arrayContaining([expect.stringMatching(/^(Encaissé|Reste à payer|Paiement)$/)]));
      expect(libelles(r)).toEqual(expect.arrayContaining(['Total TTC', 'État facture', 'Client / Chantier']));
    } else expect(libelles(r)).toEqual(expect.arrayContaining(paiement));
  });

  it('lists and blank forms are no customer copies', () => {
    expect(requeteListe(VENTES, [vente('a', 'VEN-1', 1)], dispositionParDefaut(), 'portrait', CONTEXTE).copieClient).toBeUndefined();
    expect(requeteVierge(VENTES, 'portrait', CONTEXTE).copieClient).toBeUndefined();
  });
});

describe('blank entry form', () => {
  const neuf = {
    ...STOCKS,
    champs: Array.from({ length: 10 }, (_, i) => ({ cle: `c${i}`, libelle: `Champ ${i}`, type: i === 3 ? 'calcule' : 'texte' })),
  } as DefinitionModule;

  it.each([
    ['landscape', 8, 10],
    ['portrait', 5, 12],
  ] as const)('in %s holds %i fields and %i rows', (o, champs, lignes) => {
    const r = requeteVierge(neuf, o, CONTEXTE);
    expect(r.entetes).toHaveLength(champs + 3);
    expect(r.entetes[0]).toBe('Repère');
    expect(r.entetes.slice(-2)).toEqual(['Reporté', 'Réf. app']);
    expect(r.entetes).not.toContain('Champ 3');
    expect(r.lignes).toHaveLength(lignes);
    expect(r.lignes[lignes - 1]).toEqual([String(lignes), ...Array(champs).fill(''), '[ ]', '']);
    expect([r.signable, r.reference, r.densiteTableau, r.alignements]).toEqual([false, undefined, 'normal', undefined]);
    expect(r.titre).toBe(`Fiche de saisie vierge — ${STOCKS.nom}`);
  });
});

describe('file names', () => {
  it('name every kind of document', () => {
    expect(nomFichierDocument('module2', 'landscape', 1765000000000)).toBe('module2-landscape-1765000000000.pdf');
    expect(nomFichierPartage('module2', 'portrait')).toBe('module2-portrait.pdf');
    expect(nomFichierVierge('module3', 'landscape')).toBe('fiche-vierge-module3-landscape.pdf');
    expect(avecExtensionPdf('a.pdf')).toBe('a.pdf');
    expect(avecExtensionPdf('a.PDF')).toBe('a.PDF');
    expect(avecExtensionPdf('a')).toBe('a.pdf');
  });
});

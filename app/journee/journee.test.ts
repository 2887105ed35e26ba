import { describe, expect, it } from 'vitest';
import { MODULES } from '../definitions/modules';
import type { Fiche } from '../definitions/types';
import { estJourValide, nombreDocuments, tablesParRole, bilanCloture, chiffresCloture, chiffresDuJour, clePartie, detailsCloture, ecrituresReglement, grouperParPartie, jourLocal, joursPrecedents, lireBilan, messageRelance, modificationsApresCloture, PaiementRefuse, repartirPaiement, rolesJournee, serieJours, type TablesJournee } from './index';

const roles = rolesJournee(MODULES)!;
const JOUR = '05/01/2027';

let n = 0;
const vente = (f: Fiche): Fiche => ({ id: `v${++n}`, date_vente: JOUR, statut: 'Payée & Livrée', mode_paiement: 'Espèces', montant_total: 0, montant_verse: 0, reste_a_payer: 0, nom_client: 'Client', ...f });
const caisse = (f: Fiche): Fiche => ({ id: `c${++n}`, date_operation: JOUR, mode_paiement: 'Espèces', montant_entree: 0, montant_sortie: 0, type_operation: 'Recette ventes comptoir', ...f });
const vide: TablesJournee = { ventes: [], achats: [], caisse: [], stock: [] };

describe('the day figures', () => {
  it('count today’s sales and takings by mode, never quotes, cancelled or training records', () => {
    const t: TablesJournee = {
      ...vide,
      ventes: [
        vente({ montant_total: 20000, montant_verse: 20000 }),
        vente({ montant_total: 50000, montant_verse: 45000, reste_a_payer: 5000, mode_paiement: 'MTN Mobile Money', nom_client: 'Kossi' }),
        vente({ montant_total: 99000, montant_verse: 0, reste_a_payer: 99000, statut: 'Devis en attente', nom_client: 'Devis' }),
        vente({ montant_total: 7000, montant_verse: 7000, statut: 'Annulée' }),
        vente({ montant_total: 8000, montant_verse: 8000, est_formation: true }),
        vente({ date_vente: '04/01/2027', montant_total: 30000, montant_verse: 10000, reste_a_payer: 20000, nom_client: ' kossi ' }),
      ],
      caisse: [caisse({ montant_entree: 100000 }), caisse({ montant_sortie: 15000 }), caisse({ date_operation: '04/01/2027', montant_entree: 5 })],
      achats: [{ id: 'a1', date_achat: JOUR, montant_total: 80000, montant_verse: 30000, reste_a_payer: 50000, fournisseur: 'CIMTOGO' }],
      stock: [
        { id: 's1', quantite_stock: 8, seuil_alerte: 10 },
        { id: 's2', quantite_stock: 0, seuil_alerte: 5 },
        { id: 's3', quantite_stock: 50, seuil_alerte: 10 },
        { id: 's4', quantite_stock: 10, seuil_alerte: 10 },
      ],
    };
    const c = chiffresDuJour(t, roles, JOUR);
    expect(c.ventesDuJour).toBe(70000);
    expect(c.encaisseDuJour).toBe(20000 + 45000 + 100000);
    expect(c.parMode).toEqual([
      { mode: 'Espèces', montant: 120000 },
      { mode: 'MTN Mobile Money', montant: 45000 },
    ]);
    expect(c.creditsClients).toBe(25000);
    expect(c.clientsEnCredit).toBe(1); // "Kossi" and " kossi " are one customer; the quote owes nothing
    expect(c.dettesFournisseurs).toBe(50000);
    expect(c.soldeDuJour).toBe(165000 - 15000);
    expect(c.alertesStock.map((s) => s.id)).toEqual(['s2', 's1', 's4']);
  });

  it('leave examples out once real records exist, and use them while there are none', () => {
    const exemple = vente({ montant_total: 1000, est_exemple: true });
    expect(chiffresDuJour({ ...vide, ventes: [exemple] }, roles, JOUR).ventesDuJour).toBe(1000);
    expect(chiffresDuJour({ ...vide, ventes: [exemple, vente({ montant_total: 5 })] }, roles, JOUR).ventesDuJour).toBe(5);
  });

  it('name the day in local time', () => {
    expect(jourLocal(new Date(2027, 0, 5, 23, 59, 59))).toBe('05/01/2027');
    expect(jourLocal(new Date(2027, 0, 6, 0, 0, 1))).toBe('06/01/2027');
  });
});

describe('parties and payments', () => {
  it.each([
    ['Chantier  Djiri', 'chantier djiri'],
    ['CHANTIER DJIRÍ', 'chantier djiri'],
    ['  Éts Kodjo ', 'ets kodjo'],
  ])('%j groups as %j', (nom, cle) => expect(clePartie(nom)).toBe(cle));

  const factures = [
    vente({ id: 'f2', date_vente: '03/01/2027', reste_a_payer: 5000, nom_client: 'Kodjo' }),
    vente({ id: 'f1', date_vente: '28/12/2026', reste_a_payer: 3000, nom_client: 'kodjo' }),
    vente({ id: 'f3', date_vente: '04/01/2027', reste_a_payer: 10000, nom_client: 'Afi' }),
    vente({ id: 'f4', date_vente: '04/01/2027', reste_a_payer: 0, nom_client: 'Afi' }),
  ];

  it('groups open invoices by customer, oldest first, largest amount first', () => {
    const p = grouperParPartie(factures, roles.ventes);
    expect(p.map((x) => [x.nom, x.reste, x.ouverts.map((f) => f.id), x.plusAncienne])).toEqual([
      ['Afi', 10000, ['f3'], '04/01/2027'],
      ['Kodjo', 8000, ['f1', 'f2'], '28/12/2026'],
    ]);
  });

  it.each([
    [2000, [['f1', 2000, 1000]]],
    [3000, [['f1', 3000, 0]]],
    [6500, [['f1', 3000, 0], ['f2', 3500, 1500]]],
    [8000, [['f1', 3000, 0], ['f2', 5000, 0]]],
  ])('shares %i over the oldest invoices first', (somme, attendu) => {
    const kodjo = grouperParPartie(factures, roles.ventes).find((x) => x.cle === 'kodjo')!;
    expect(repartirPaiement(kodjo.ouverts, somme, roles.ventes).map((a) => [a.fiche.id, a.montant, a.reste])).toEqual(attendu);
  });

  it.each([8001, 0, -5, 1.5])('refuses %s', (somme) => {
    const kodjo = grouperParPartie(factures, roles.ventes).find((x) => x.cle === 'kodjo')!;
    expect(() => repartirPaiement(kodjo.ouverts, somme, roles.ventes)).toThrow(PaiementRefuse);
  });
});

describe('the cash close', () => {
  it('sums the day by mode and expects the cash takings less cash exits in the drawer', () => {
    const t: TablesJournee = {
      ...vide,
      ventes: [
        vente({ montant_verse: 20000 }),
        vente({ montant_verse: 45000, mode_paiement: 'Wave' }),
        vente({ montant_verse: 9000, statut: 'Devis en attente' }),
        vente({ montant_verse: 1, date_vente: '04/01/2027' }),
      ],
      caisse: [
        caisse({ montant_entree: 12000, type_operation: 'Recouvrement crédit artisan' }),
        caisse({ montant_entree: 3000, mode_paiement: 'Orange Money', type_operation: 'Recouvrement crédit artisan' }),
        caisse({ montant_sortie: 7000, type_operation: 'Transport & Manutention' }),
        caisse({ montant_sortie: 2000, mode_paiement: 'Wave' }),
      ],
    };
    const c = chiffresCloture(t, roles, JOUR);
    expect(c.ventesParMode).toEqual([
      { mode: 'Espèces', montant: 20000 },
      { mode: 'Wave', montant: 45000 },
    ]);
    expect(c.recouvrements).toBe(15000);
    expect(c.entreesParMode).toEqual([
      { mode: 'Espèces', montant: 12000 },
      { mode: 'Orange Money', montant: 3000 },
    ]);
    expect(c.sortiesParMode).toEqual([
      { mode: 'Espèces', montant: 7000 },
      { mode: 'Wave', montant: 2000 },
    ]);
    expect(c.totalEncaisse).toBe(80000);
    expect(c.totalSorties).toBe(9000);
    expect(c.especesAttendues).toBe(20000 + 12000 - 7000);
  });
});

describe('the last 30 days', () => {
  it('has one point a day, oldest first, across months and years', () => {
    expect(joursPrecedents('02/01/2027', 3)).toEqual(['31/12/2026', '01/01/2027', '02/01/2027']);
    expect(joursPrecedents('01/03/2028', 2)).toEqual(['29/02/2028', '01/03/2028']);
    const s = serieJours({ ...vide, ventes: [vente({ montant_total: 500, montant_verse: 200 })], caisse: [caisse({ montant_sortie: 50 })] }, roles, JOUR);
    expect(s).toHaveLength(30);
    expect(s[0]!.date).toBe('07/12/2026');
    expect(s[29]).toEqual({ date: JOUR, ventes: 500, solde: 150 });
  });
});

describe('repayments and supplier payments', () => {
  const tables = { ventes: 'V', achats: 'A', caisse: 'C', stock: 'S' };
  const factures = [
    vente({ id: 'g2', numero_facture: 'FAC-2', date_vente: '03/01/2027', montant_total: 9000, montant_verse: 4000, reste_a_payer: 5000, nom_client: 'Kodjo', statut: 'Crédit artisan' }),
    vente({ id: 'g1', numero_facture: 'FAC-1', date_vente: '28/12/2026', montant_total: 3000, montant_verse: 0, reste_a_payer: 3000, nom_client: 'kodjo', statut: 'Crédit artisan' }),
  ];
  const kodjo = () => grouperParPartie(factures, roles.ventes)[0]!;

  it('pays the oldest invoices, sets their statuses and writes one cash-book entry naming them', () => {
    const e = ecrituresReglement({ genre: 'clients', partie: kodjo(), somme: 6000, mode: 'Wave', jour: JOUR, numeroPiece: 'CAI-1' }, roles, tables);
    expect(e.map((x) => [x.table, x.fiche.id, x.fiche.montant_verse, x.fiche.reste_a_payer, x.fiche.statut])).toEqual([
      ['V', 'g1', 3000, 0, 'Payée & Livrée'],
      ['V', 'g2', 7000, 2000, 'Acompte versé'],
      ['C', undefined, undefined, undefined, 'Validé'],
    ]);
    expect(e[2]!.fiche).toMatchObject({
      type_operation: 'Recouvrement crédit artisan',
      libelle_operation: 'Recouvrement crédit artisan — Kodjo (FAC-1, FAC-2)',
      montant_entree: 6000,
      montant_sortie: 0,
      mode_paiement: 'Wave',
      date_operation: JOUR,
    });
  });

  it('pays a supplier as a cash-book exit', () => {
    const achat = { id: 'a1', numero_achat: 'ACH-1', date_achat: JOUR, montant_verse: 1000, reste_a_payer: 4000, fournisseur: 'CIMTOGO', statut: 'Crédit grossiste' };
    const partie = grouperParPartie([achat], roles.achats)[0]!;
    const e = ecrituresReglement({ genre: 'fournisseurs', partie, somme: 4000, mode: 'Espèces', jour: JOUR, numeroPiece: 'CAI-2' }, roles, tables);
    expect(e[0]!.fiche).toMatchObject({ montant_verse: 5000, reste_a_payer: 0, statut: 'Payé comptant' });
    expect(e[1]!.fiche).toMatchObject({ type_operation: 'Règlement fournisseur', montant_entree: 0, montant_sortie: 4000 });
  });

  it('refuses more than is owed', () => {
    expect(() => ecrituresReglement({ genre: 'clients', partie: kodjo(), somme: 8001, mode: 'Espèces', jour: JOUR, numeroPiece: 'x' }, roles, tables)).toThrow(PaiementRefuse);
  });

  it('writes the reminder with the amount, the invoices and their dates', () => {
    expect(messageRelance(kodjo(), roles, 'Quincaillerie Djiri', (n) => `${n} FCFA`)).toBe(
      'Bonjour Kodjo, sauf erreur de notre part, il reste 8000 FCFA à régler sur les factures FAC-1, FAC-2 (28/12/2026, 03/01/2027). Merci. Quincaillerie Djiri',
    );
  });
});

describe('closed days', () => {
  const chiffres = chiffresCloture(vide, roles, JOUR);
  it('carries the running total of every closed day and reads back from its details', () => {
    const premier = bilanCloture({ ...chiffres, jour: '04/01/2027', totalEncaisse: 1000 }, 0, []);
    const second = bilanCloture({ ...chiffres, totalEncaisse: 2500, especesAttendues: 2000 }, 1800, [premier]);
    expect([second.ecart, second.cumulEncaisse, second.joursClotures]).toEqual([-200, 3500, 2]);
    expect(lireBilan(detailsCloture(second))).toEqual(second);
    expect(lireBilan('nb=3')).toBeUndefined();
  });

  it('lists the changes made after the close to that day’s sales and cash records only', () => {
    const e = (action: string, cible: string, details = '') => ({ horodatage: '2027-01-05T18:00:00.000Z', utilisateur: 'u', action, cible, details });
    const tables = { ventes: 'V', achats: 'A', caisse: 'C', stock: 'S' };
    const fiches = new Map<string, Fiche>([
      ['V:1', { date_vente: JOUR }],
      ['V:2', { date_vente: '04/01/2027' }],
      ['C:3', { date_operation: JOUR }],
    ]);
    const journal = [e('MODIFICATION', 'V:1'), e('CLOTURE_CAISSE', 'cloture:05/01/2027'), e('MODIFICATION', 'V:1'), e('MODIFICATION', 'V:2'), e('CREATION', 'C:3'), e('MODIFICATION', 'A:9')];
    expect(modificationsApresCloture(journal, JOUR, fiches, roles, tables).map((x) => x.cible)).toEqual(['V:1', 'C:3']);
    expect(modificationsApresCloture(journal, '03/01/2027', fiches, roles, tables)).toEqual([]);
  });
});

describe('a repayment on an invoice of the same day', () => {
  it('counts once, in the mode it was paid in', () => {
    const tables = { ventes: 'V', achats: 'A', caisse: 'C', stock: 'S' };
    const facture = vente({ id: 'j1', numero_facture: 'F', montant_total: 50000, montant_verse: 45000, reste_a_payer: 5000, mode_paiement: 'MTN Mobile Money', nom_client: 'Kodjo' });
    const partie = grouperParPartie([facture], roles.ventes)[0]!;
    const [payee, piece] = ecrituresReglement({ genre: 'clients', partie, somme: 2000, mode: 'Wave', jour: JOUR, numeroPiece: 'P' }, roles, tables);
    const t: TablesJournee = { ...vide, ventes: [payee!.fiche], caisse: [piece!.fiche] };
    const jour = chiffresDuJour(t, roles, JOUR);
    expect(jour.encaisseDuJour).toBe(47000);
    expect(jour.parMode).toEqual([
      { mode: 'MTN Mobile Money', montant: 45000 },
      { mode: 'Wave', montant: 2000 },
    ]);
    expect(chiffresCloture(t, roles, JOUR).totalEncaisse).toBe(47000);
    expect(serieJours(t, roles, JOUR).at(-1)!.solde).toBe(47000);
  });
});

describe('a day to close', () => {
  it.each([
    ['05/01/2027', true],
    ['29/02/2028', true],
    ['29/02/2027', false],
    ['32/01/2027', false],
    ['5/1/2027', false],
    ['', false],
  ])('%j is a day: %s', (jour, attendu) => expect(estJourValide(jour)).toBe(attendu));
});

describe('a document of several lines', () => {
  it('is named once in the reminder and the cash-book record', () => {
    const lignes = [
      vente({ id: 'l1', numero_facture: 'FAC-9', date_vente: JOUR, reste_a_payer: 1000, nom_client: 'Ama' }),
      vente({ id: 'l2', numero_facture: 'FAC-9', date_vente: JOUR, reste_a_payer: 2000, nom_client: 'Ama' }),
    ];
    const ama = grouperParPartie(lignes, roles.ventes)[0]!;
    expect(messageRelance(ama, roles, 'Boutique', String)).toContain('sur les factures FAC-9 (05/01/2027)');
    const e = ecrituresReglement({ genre: 'clients', partie: ama, somme: 3000, mode: 'Espèces', jour: JOUR, numeroPiece: 'P' }, roles, { ventes: 'V', achats: 'A', caisse: 'C', stock: 'S' });
    expect(e.at(-1)!.fiche.libelle_operation).toBe('Recouvrement crédit artisan — Ama (FAC-9)');
    expect(nombreDocuments(ama, 'numero_facture')).toBe(1);
  });
});

describe('the day’s tables', () => {
  it('are found for every part in the definitions', () => {
    expect(tablesParRole(MODULES)).toEqual({ ventes: 'ventes_quincaillerie', achats: 'achats_grossistes', caisse: 'caisse_quincaillerie', stock: 'stocks_quincaillerie' });
  });
});

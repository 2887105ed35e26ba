import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { violationsAxe } from '../support/axe';
import { ecrireFiches, telecharger } from '../support/proprietaire';
import { lirePdf } from '../support/pdf';
import { analyserLisibilite } from './lisibilite';
import { ajouterCollaborateur, bancNavigateur, deverrouiller, id, lireTable } from './outils-shell';

const banc = bancNavigateur();

const jj = (d: Date) => `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
const AUJOURDHUI = jj(new Date());
const HIER = jj(new Date(Date.now() - 86_400_000));
const nb = (t: string) => t.replace(/[\u00a0\u202f]/g, ' ');

/** Records put straight into the tables (as an import would leave them); a reload reads them. */
async function ecrire(page: Page, tables: Record<string, Record<string, unknown>[]>): Promise<void> {
  for (const [table, fiches] of Object.entries(tables)) await ecrireFiches(page, table, fiches);
}

const lire = lireTable;

async function capturer(page: Page, nom: string): Promise<void> {
  const dossier = process.env.FERROLIA_CAPTURES;
  if (dossier) await page.screenshot({ path: `${dossier}/${nom}.png`, fullPage: true });
}

const vente = (f: Record<string, unknown>) => ({ date_vente: AUJOURDHUI, statut: 'Payée & Livrée', mode_paiement: 'Espèces', type_client: 'Client comptoir', quantite: 1, ...f });

const DONNEES = {
  ventes_quincaillerie: [
    vente({ id: 'v1', numero_facture: 'FAC-1', nom_client: 'Afi', prix_unitaire: 20000, montant_total: 20000, montant_verse: 20000, reste_a_payer: 0 }),
    vente({ id: 'v2', numero_facture: 'FAC-2', nom_client: 'Kodjo', prix_unitaire: 50000, montant_total: 50000, montant_verse: 45000, reste_a_payer: 5000, mode_paiement: 'MTN Mobile Money', statut: 'Crédit artisan' }),
    vente({ id: 'v3', numero_facture: 'DEV-3', nom_client: 'Devis', montant_total: 99000, montant_verse: 0, reste_a_payer: 99000, statut: 'Devis en attente' }),
    vente({ id: 'v4', numero_facture: 'FAC-0', nom_client: ' kodjo ', date_vente: HIER, montant_total: 30000, montant_verse: 10000, reste_a_payer: 20000, statut: 'Crédit artisan' }),
  ],
  caisse_quincaillerie: [
    { id: 'c1', numero_piece: 'CAI-1', date_operation: AUJOURDHUI, type_operation: 'Recette ventes comptoir', libelle_operation: 'Comptoir', mode_paiement: 'Espèces', montant_entree: 100000, montant_sortie: 0, statut: 'Validé' },
    { id: 'c2', numero_piece: 'CAI-2', date_operation: AUJOURDHUI, type_operation: 'Transport & Manutention', libelle_operation: 'Tricycle', mode_paiement: 'Espèces', montant_entree: 0, montant_sortie: 15000, statut: 'Validé' },
  ],
  achats_grossistes: [{ id: 'a1', numero_achat: 'ACH-1', date_achat: AUJOURDHUI, fournisseur: 'CIMTOGO', montant_total: 80000, montant_verse: 30000, reste_a_payer: 50000, statut: 'Acompte versé' }],
  stocks_quincaillerie: [
    { id: 's1', code_stock: 'STO-1', designation: 'Clous 80 mm', quantite_stock: 8, seuil_alerte: 10, statut: 'Stock bas' },
    { id: 's2', code_stock: 'STO-2', designation: 'Ciment CPJ 42.5', quantite_stock: 0, seuil_alerte: 5, statut: 'Rupture' },
    { id: 's3', code_stock: 'STO-3', designation: 'Tuyaux PVC', quantite_stock: 50, seuil_alerte: 10, statut: 'Disponible' },
  ],
};

async function ouvrirBoutique(options?: { largeur?: number; hauteur?: number }) {
  const { page, erreurs } = await banc.nouvelleInstallation(options);
  await ecrire(page, DONNEES);
  // The window's session survives the reload: the home screen comes back, reading the tables afresh.
  await page.reload();
  await id(page, 'journee').waitFor();
  return { page, erreurs };
}

const texte = (page: Page, testId: string) => id(page, testId).innerText().then(nb);

describe('the shop’s day on the owner’s window', () => {
  it('shows today’s figures, opens a stock alert, lists a day’s sales from the chart', async () => {
    const { page, erreurs } = await ouvrirBoutique();
    await expect.poll(() => texte(page, 'kpi-ventes-jour')).toBe('70 000 FCFA');
    expect(await texte(page, 'kpi-encaisse-jour')).toBe('165 000 FCFA');
    expect([await texte(page, 'kpi-mode-1'), await texte(page, 'kpi-mode-2')]).toEqual(['Espèces 120 000 FCFA', 'MTN Mobile Money 45 000 FCFA']);
    expect(await texte(page, 'kpi-credits-clients')).toBe('25 000 FCFA');
    expect(await id(page, 'journee').innerText()).toContain('1 client');
    expect(await texte(page, 'kpi-dettes-fournisseurs')).toBe('50 000 FCFA');
    expect(await texte(page, 'kpi-solde-jour')).toBe('150 000 FCFA');
    expect(await id(page, 'kpi-total-fiches').innerText()).toBe('10');
    expect(await id(page, 'liste-alertes-stock').locator('button').allInnerTexts()).toEqual(['Ciment CPJ 42.5', 'Clous 80 mm']);

    await id(page, 'graphique-30-jours').locator('g').last().click();
    await expect.poll(() => id(page, 'ventes-jour-choisi').innerText().then(nb)).toContain('FAC-2 · Kodjo · 50 000 FCFA');
    expect(await id(page, 'ventes-jour-choisi').innerText()).not.toContain('DEV-3');
    const table = await id(page, 'table-30-jours').locator('tbody tr').first().innerText();
    expect(nb(table)).toContain(`${AUJOURDHUI}\t70 000 FCFA\t150 000 FCFA`);
    expect(await violationsAxe(page)).toEqual([]);
    await capturer(page, 'journee-1280');

    // By keyboard: the hidden table's thirty days are no Tab stops; shown, they are one, walked by arrows.
    const focus = () => page.evaluate(() => (document.activeElement as HTMLElement | null)?.innerText ?? '');
    const bascule = page.getByRole('button', { name: 'Afficher le tableau des 30 jours' });
    await bascule.focus();
    await page.keyboard.press('Tab');
    expect(await focus()).not.toMatch(/^\d\d\/\d\d\/\d{4}$/);
    await page.getByRole('button', { name: 'Afficher le tableau des 30 jours' }).click();
    await page.getByRole('button', { name: 'Masquer le tableau des 30 jours' }).focus();
    await page.keyboard.press('Tab');
    expect(await focus()).toBe(AUJOURDHUI);
    await page.keyboard.press('ArrowDown');
    expect(await focus()).toBe(HIER);
    await page.keyboard.press('Tab');
    expect(await focus()).not.toMatch(/^\d\d\/\d\d\/\d{4}$/);
    await page.getByRole('button', { name: 'Masquer le tableau des 30 jours' }).click();

    await id(page, 'liste-alertes-stock').getByRole('button', { name: 'Ciment CPJ 42.5' }).click();
    await expect.poll(() => page.getByTestId('espace-module').getAttribute('data-vue')).toBe('fiche');
    expect(await page.getByTestId('espace-module').innerText()).toContain('Ciment CPJ 42.5');
    // Opened again from the menu, the module shows its list.
    await id(page, 'nav-accueil').click();
    await id(page, 'nav-module3').click();
    await expect.poll(() => page.getByTestId('espace-module').getAttribute('data-vue')).toBe('liste');
    expect(erreurs).toEqual([]);
  });

  it('reminds a customer, records a repayment in one transaction, closes the day with a difference once', async () => {
    const { page, erreurs } = await ouvrirBoutique();
    const organisation = (await id(page, 'accueil').locator('h2').innerText()).replace('Tableau de bord — ', '');
    await id(page, 'kpi-credits-clients').click();
    await id(page, 'ecran-credits').waitFor();
    const ligne = id(page, 'ligne-partie-1');
    await expect.poll(() => ligne.innerText().then(nb)).toMatch(/Kodjo\s+25 000 FCFA\s+2\s+/);

    await page.evaluate(() => {
      (window as unknown as { ouvertes: string[] }).ouvertes = [];
      window.open = (url) => {
        (window as unknown as { ouvertes: string[] }).ouvertes.push(String(url));
        return null;
      };
    });
    await id(page, 'relance-whatsapp-1').click();
    await expect.poll(() => page.evaluate(() => (window as unknown as { ouvertes: string[] }).ouvertes.length)).toBe(1);
    const url = new URL(await page.evaluate(() => (window as unknown as { ouvertes: string[] }).ouvertes[0]!));
    expect(url.pathname).toBe('/');
    expect(nb(url.searchParams.get('text') ?? '')).toBe(
      `Bonjour Kodjo, sauf erreur de notre part, il reste 25 000 FCFA à régler sur les factures FAC-0, FAC-2 (${HIER}, ${AUJOURDHUI}). Merci. ${organisation}`.trim(),
    );

    // Above what is owed: refused, nothing written.
    await id(page, 'encaisser-credit-1').click();
    await id(page, 'champ-montant-encaisse').fill('25001');
    await id(page, 'btn-confirmer-encaissement').click();
    await expect.poll(() => id(page, 'dialogue-paiement').innerText()).toContain('dépasse ce qui reste dû');
    await id(page, 'champ-montant-encaisse').fill('22 000');
    await id(page, 'champ-mode-encaisse').selectOption('Wave');
    await id(page, 'btn-confirmer-encaissement').click();
    await expect.poll(() => id(page, 'message-reglements').innerText().then(nb)).toContain('22 000 FCFA encaissés — Kodjo (2 documents)');
    await expect.poll(() => ligne.innerText().then(nb)).toMatch(/Kodjo\s+3 000 FCFA\s+1\s+/);

    const ventes = new Map((await lire(page, 'ventes_quincaillerie')).map((f) => [f.id, f]));
    expect(ventes.get('v4')).toMatchObject({ montant_verse: 30000, reste_a_payer: 0, statut: 'Payée & Livrée', version_enregistrement: 2 });
    expect(ventes.get('v2')).toMatchObject({ montant_verse: 47000, reste_a_payer: 3000, statut: 'Acompte versé', version_enregistrement: 2 });
    const recouvrement = (await lire(page, 'caisse_quincaillerie')).find((f) => f.type_operation === 'Recouvrement crédit artisan');
    expect(recouvrement).toMatchObject({ libelle_operation: 'Recouvrement crédit artisan — Kodjo (FAC-0, FAC-2)', montant_entree: 22000, mode_paiement: 'Wave', date_operation: AUJOURDHUI });
    const journal = (await lire(page, 'journal')).sort((a, b) => Number(a.sequence) - Number(b.sequence));
    const derniers = journal.slice(-3).map((e) => `${e.action} ${e.cible} ${e.details}`);
    expect(derniers).toEqual([
      'MODIFICATION ventes_quincaillerie:v4 version=2; Recouvrement Kodjo',
      'MODIFICATION ventes_quincaillerie:v2 version=2; Recouvrement Kodjo',
      `CREATION caisse_quincaillerie:${String(recouvrement?.id)} version=1; Recouvrement Kodjo`,
    ]);
    expect(journal.some((e) => e.action === 'RELANCE_CREDIT' && e.cible === 'Kodjo')).toBe(true);
    expect(await violationsAxe(page)).toEqual([]);
    await capturer(page, 'credits-1280');

    // The close: cash expected 20 000 + 100 000 − 15 000 (the Wave repayment is not in the drawer).
    await id(page, 'btn-accueil-contextuel').or(id(page, 'nav-accueil')).first().click();
    await id(page, 'journee').waitFor();
    await expect.poll(() => texte(page, 'kpi-credits-clients')).toBe('3 000 FCFA');
    await id(page, 'bouton-cloture-caisse').click();
    await expect.poll(() => texte(page, 'especes-attendues')).toBe('105 000 FCFA');
    await id(page, 'champ-especes-comptees').fill('104000');
    await expect.poll(() => texte(page, 'ecart-cloture')).toBe('Écart : -1 000 FCFA');
    expect(await violationsAxe(page)).toEqual([]);
    await capturer(page, 'cloture-1280');
    const telechargement = await telecharger(page, () => id(page, 'btn-cloturer').click());
    const pdf = lirePdf(telechargement.contenu);
    const t = nb(pdf.texte);
    expect(t).toContain(`CLÔTURE DE CAISSE DU ${AUJOURDHUI}`);
    expect(t).toMatch(/Espèces attendues\s+105 000 FCFA/);
    expect(t).toMatch(/Espèces comptées\s+104 000 FCFA/);
    expect(t).toMatch(/Écart de caisse\s+-1 000 FCFA/);
    expect(t).toMatch(/Recouvrements de crédits\s+22 000 FCFA/);
    expect(t).toMatch(/Cumul des 1 journées clôturées\s+187 000 FCFA/);
    const ecart = (await lire(page, 'caisse_quincaillerie')).find((f) => f.libelle_operation === `Écart de caisse du ${AUJOURDHUI}`);
    expect(ecart).toMatchObject({ montant_sortie: 1000, montant_entree: 0, mode_paiement: 'Espèces' });
    const cloture = (await lire(page, 'journal')).find((e) => e.action === 'CLOTURE_CAISSE');
    expect(JSON.parse(String(cloture?.details))).toMatchObject({ jour: AUJOURDHUI, especesAttendues: 105000, especesComptees: 104000, ecart: -1000, cumulEncaisse: 187000 });

    // Closed once: the dialog says so and offers the report only.
    await id(page, 'dialogue-cloture').getByRole('button', { name: 'Fermer' }).click();
    await id(page, 'bouton-cloture-caisse').click();
    await expect.poll(() => texte(page, 'cloture-existante')).toMatch(/^Journée déjà clôturée le \d{4}-\d\d-\d\d \d\d:\d\d par proprietaire\./);
    expect(await id(page, 'btn-cloturer').count()).toBe(0);
    await id(page, 'dialogue-cloture').getByRole('button', { name: 'Fermer' }).click();

    // A repayment after the close changes the closed day: the home section says so.
    await id(page, 'kpi-credits-clients').click();
    await id(page, 'encaisser-credit-1').click();
    await id(page, 'champ-montant-encaisse').fill('1000');
    await id(page, 'btn-confirmer-encaissement').click();
    await id(page, 'message-reglements').waitFor();
    await id(page, 'nav-accueil').click();
    await expect.poll(() => id(page, 'modifiee-apres-cloture').innerText()).toContain('MODIFICATION · ventes_quincaillerie:v2');

    await id(page, 'nav-journal').click();
    await id(page, 'btn-verifier-journal').click();
    await expect.poll(() => id(page, 'resultat-journal').innerText()).toMatch(/^Chaîne SHA-256 intacte/);
    const reimpression = await telecharger(page, () => id(page, 'btn-reimprimer-cloture-journal').click());
    const relu = nb(lirePdf(reimpression.contenu).texte);
    expect(relu).toContain('Modifiée après clôture');
    expect(relu).toContain('ventes_quincaillerie:v2');
    expect(erreurs).toEqual([]);
  });
});

describe('supplier debts and statements', () => {
  it('pays a supplier from the debts screen, prints a customer statement, and reaches both from the workspaces', async () => {
    const { page, erreurs } = await ouvrirBoutique();
    await id(page, 'nav-module2').click();
    await id(page, 'bouton-credits-clients').click();
    await id(page, 'ecran-credits').waitFor();
    const releve = await telecharger(page, () => id(page, 'releve-1').click());
    const t = nb(lirePdf(releve.contenu).texte);
    expect(t).toContain('RELEVÉ DE COMPTE CLIENT — KODJO');
    expect(t).toMatch(/FAC-0\s+\d\d\/\d\d\/\d{4}\s+30 000 FCFA\s+10 000 FCFA\s+20 000 FCFA/);
    expect(t).toMatch(/TOTAL \(2\)\s+80 000 FCFA\s+55 000 FCFA\s+25 000 FCFA/);

    await id(page, 'nav-accueil').click();
    await id(page, 'kpi-dettes-fournisseurs').click();
    await id(page, 'ecran-dettes').waitFor();
    expect(await id(page, 'relance-whatsapp-1').count()).toBe(0);
    await id(page, 'payer-dette-1').click();
    await id(page, 'champ-montant-encaisse').fill('50000');
    await id(page, 'btn-confirmer-encaissement').click();
    await expect.poll(() => id(page, 'ecran-dettes').innerText()).toContain('La boutique ne doit rien à ses fournisseurs.');
    expect((await lire(page, 'achats_grossistes'))[0]).toMatchObject({ montant_verse: 80000, reste_a_payer: 0, statut: 'Payé comptant' });
    const sortie = (await lire(page, 'caisse_quincaillerie')).find((f) => f.type_operation === 'Règlement fournisseur');
    expect(sortie).toMatchObject({ libelle_operation: 'Règlement fournisseur — CIMTOGO (ACH-1)', montant_sortie: 50000, montant_entree: 0 });
    expect(await violationsAxe(page)).toEqual([]);

    await id(page, 'nav-module5').click();
    await id(page, 'bouton-cloture-caisse').click();
    await expect.poll(() => texte(page, 'especes-attendues')).toBe('55 000 FCFA');
    expect(erreurs).toEqual([]);
  });
});

describe('who closes the day', () => {
  it.each([
    ['operateur', false],
    ['gestionnaire', true],
  ])('a %s reaches the credits from the menu; sees the close: %s', async (role, cloture) => {
    const { page } = await ouvrirBoutique({ largeur: 800, hauteur: 800 });
    await ajouterCollaborateur(page, `${role}1`, '246810', role);
    await id(page, 'bouton-verrouiller').click();
    await deverrouiller(page, `${role}1`, '246810');
    await id(page, 'journee').waitFor();
    await expect.poll(() => texte(page, 'kpi-ventes-jour')).toBe('70 000 FCFA');
    expect(await id(page, 'bouton-cloture-caisse').count()).toBe(cloture ? 1 : 0);
    await id(page, 'bouton-menu-mobile').click();
    await id(page, 'drawer-modules').getByRole('button', { name: 'Crédits clients' }).click();
    await id(page, 'ecran-credits').waitFor();
    await expect.poll(() => id(page, 'encaisser-credit-1').count()).toBe(1);
    await id(page, 'bouton-menu-mobile').click();
    await id(page, 'drawer-modules').getByRole('button', { name: /Caisse journalière/ }).click();
    await id(page, 'espace-module').waitFor();
    expect(await id(page, 'bouton-cloture-caisse').count()).toBe(cloture ? 1 : 0);
  });
});

describe('the chart at 390 px', () => {
  it.each(['clair', 'sombre'])('is legible in the %s theme, without sideways scrolling', async (theme) => {
    const { page } = await ouvrirBoutique({ largeur: 390, hauteur: 844 });
    await page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
    await id(page, 'graphique-30-jours').scrollIntoViewIfNeeded();
    const bilan = await analyserLisibilite(page, ['.zelvar-graphique-barre']);
    expect(bilan.debordement).toBe(0);
    expect(bilan.contrastes).toEqual([]);
    const boite = await id(page, 'graphique-30-jours').boundingBox();
    expect(boite!.width).toBeLessThanOrEqual(390);
    await capturer(page, `journee-390-${theme}`);
    await id(page, 'kpi-credits-clients').click();
    await id(page, 'ligne-partie-1').waitFor();
    expect((await analyserLisibilite(page)).debordement).toBe(0);
    await capturer(page, `credits-390-${theme}`);
  });
});

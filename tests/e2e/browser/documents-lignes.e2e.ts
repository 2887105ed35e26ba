import { readFile } from 'node:fs/promises';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { lancerChromium, nouvellePage } from '../support/navigateur';
import { lirePdf, type PdfLu } from '../support/pdf';
import { analyserLisibilite } from './lisibilite';
import { creerProprietaire } from '../support/proprietaire';
import { servirDist, type ServeurStatique } from '../support/serveur';

// Documents of several articles in the owner's page: a 3-line sale and its PDF, a quote turned into a sale, stock following.
let serveur: ServeurStatique;
let navigateur: Browser;
let contexte: BrowserContext;
let page: Page;
const erreurs: string[] = [];

const id = (testId: string) => page.getByTestId(testId);
const message = () => id('message-espace').locator('span');
const CIMENT = 'Ciment Portland CPJ 42.5 (Sac 50 kg)';
const TOLE = 'Tôle Bac Alu Galvanisée 3 m (Ép. 0,35 mm)';
const PEINTURE = 'Peinture Acrylique Satinée Blanc 25 kg';

async function ouvrirModule(moduleId: string) {
  await id(`nav-${moduleId}`).first().click();
  await page.locator(`[data-testid="espace-module"][data-module="${moduleId}"]`).waitFor();
}

async function telecharger(declencheur: () => Promise<unknown>): Promise<{ nom: string; pdf: PdfLu }> {
  const [t] = await Promise.all([page.waitForEvent('download', { timeout: 120_000 }), declencheur()]);
  return { nom: t.suggestedFilename(), pdf: lirePdf(await readFile(await t.path())) };
}

/** A stock record as stored, read from the page's database. */
function stock(id: string): Promise<Record<string, unknown> | undefined> {
  return page.evaluate(
    (id) =>
      new Promise((ok, ko) => {
        const req = indexedDB.open('zelvar_com_zelvar_ferrolia');
        req.onerror = () => ko(req.error);
        req.onsuccess = () => {
          const lu = req.result.transaction('stocks_quincaillerie').objectStore('stocks_quincaillerie').get(id);
          lu.onsuccess = () => {
            req.result.close();
            ok(lu.result);
          };
        };
      }),
    id,
  );
}
const quantiteCiment = async () => (await stock('ex-module3-1'))?.quantite_stock;

async function saisirLigne(n: number, article: string, quantite: string) {
  await id(`champ-ligne-${n}-code_article`).fill(article);
  await id(`champ-ligne-${n}-quantite`).fill(quantite);
}

/** Opens the sheet of the sale whose number cell reads `numero` (its first line). */
async function ouvrirVente(numero: string) {
  await page.getByRole('searchbox').fill(numero);
  await page.locator('[data-testid=ligne-fiche]').first().getByRole('button', { name: 'Ouvrir' }).click();
  await id('fiche-detail').waitFor();
}

beforeAll(async () => {
  serveur = await servirDist();
  navigateur = await lancerChromium();
  ({ contexte, page } = await nouvellePage(navigateur));
  page.on('pageerror', (e) => erreurs.push(String(e)));
  await creerProprietaire(page, serveur.url, { exemples: true });
});
afterAll(async () => {
  await contexte?.close();
  await navigateur?.close();
  await serveur?.fermer();
});

describe('a sale of three articles', () => {
  it('is entered by keyboard in one form, warns of short stock, saves three lines and moves the stock once', async () => {
    await ouvrirModule('module2');
    await id('bouton-saisie-lignes').click();
    await expect(page.getByRole('heading', { name: 'Enregistrer — Vente / Facture (plusieurs articles)' }).isVisible()).resolves.toBe(true);
    await id('champ-numero_facture').fill('VEN-2027-0012');
    await id('champ-nom_client').fill('Chantier Villa Djiri');
    await saisirLigne(1, CIMENT, '130');
    await expect.poll(() => id('alerte-ligne-1').innerText()).toBe('Stock insuffisant : 120 Sacs en stock');
    await id('champ-ligne-1-quantite').fill('12');
    await expect.poll(() => id('alerte-ligne-1').count()).toBe(0);
    // Enter in a quantity adds the next line and puts the keyboard on its article.
    await id('champ-ligne-1-quantite').press('Enter');
    await id('ligne-2').waitFor();
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe('champ-ligne-2-code_article');
    await page.keyboard.type(TOLE);
    await id('champ-ligne-2-quantite').fill('3');
    await id('champ-ligne-2-quantite').press('Enter');
    await saisirLigne(3, 'Perceuse à Percussion Électrique 850 W + Coffret Mèches', '1');
    await expect.poll(() => id('alerte-ligne-3').innerText()).toBe('Article sans stock suivi');
    // A fourth line, removed again.
    await id('ajouter-ligne').click();
    await id('retirer-ligne-4').click();
    await expect.poll(() => id('ligne-4').count()).toBe(0);
    await saisirLigne(3, PEINTURE, '2');
    // Prices came from the catalogue: 12 × 5 000 + 3 × 6 200 + 2 × 21 500.
    await expect.poll(() => id('total-lignes').innerText()).toBe('121\u00a0600 FCFA');
    await id('champ-montant_verse').fill('100000');
    await id('btn-enregistrer-lignes').click();
    await expect.poll(() => message().innerText()).toBe('Document enregistré : 3 lignes.');
    await expect.poll(quantiteCiment).toBe(108);
    await page.getByRole('searchbox').fill('VEN-2027-0012');
    await expect.poll(() => page.locator('[data-testid=ligne-fiche]').count()).toBe(3);
  });

  it("prints one A4 invoice of the whole document from any line's sheet", async () => {
    await ouvrirVente('VEN-2027-0012');
    const { nom, pdf } = await telecharger(() => id('fiche-exporter-pdf').click());
    expect(nom).toMatch(/^module2-document-VEN-2027-0012-\d+\.pdf$/);
    const texte = pdf.texte.replace(/\s+/g, ' ');
    expect(texte).toContain('FACTURE');
    for (const d of [CIMENT, TOLE, PEINTURE]) expect(texte).toContain(d);
    expect(texte).toMatch(/Total 121 600 FCFA/);
    expect(texte).toContain('Encaissé : 100 000 FCFA');
    expect(texte).toContain('Reste à payer : 21 600 FCFA');
    expect(texte).toContain('Arrêtée la présente facture à la somme de cent vingt et un mille six cents francs CFA.');
    expect(texte).toContain('Client : Chantier Villa Djiri');
    // The preview shows the same document, and so does the printable page.
    await id('fiche-apercu').click();
    const apercu = id('visualiseur-a4-interne');
    await expect.poll(() => apercu.innerText()).toContain('Arrêtée la présente facture à la somme de cent vingt et un mille six cents francs CFA.');
    expect(await apercu.innerText()).toContain(PEINTURE);
    await id('fermer-apercu').click();
    await expect.poll(() => apercu.count()).toBe(0);
  });

  it('is edited whole: a line changed and one removed, the stock following the difference', async () => {
    await id('bouton-modifier-document').click();
    await id('ligne-3').waitFor();
    await id('champ-ligne-1-quantite').fill('20');
    await id('retirer-ligne-2').click();
    await id('btn-enregistrer-lignes').click();
    await expect.poll(() => message().innerText()).toBe('Document enregistré : 2 lignes.');
    await expect.poll(quantiteCiment).toBe(100);
    await page.getByRole('searchbox').fill('VEN-2027-0012');
    await expect.poll(() => page.locator('[data-testid=ligne-fiche]').count()).toBe(2);
  });
});

describe('a quote', () => {
  it('prints "DEVIS" without payment rows and moves nothing, then becomes a sale that moves the stock', async () => {
    await page.getByRole('searchbox').fill('');
    await id('bouton-saisie-lignes').click();
    await id('champ-numero_facture').fill('VEN-2027-0020');
    await id('champ-nom_client').fill('Chef de chantier Ngoma');
    await id('champ-statut').selectOption('Devis en attente');
    await saisirLigne(1, 'ART-FRL-001', '40');
    await saisirLigne(1, 'ART-FRL-001', '40');
    await id('ajouter-ligne').click();
    await saisirLigne(2, TOLE, '10');
    const { pdf } = await telecharger(() => id('btn-exporter-document').click());
    const texte = pdf.texte.replace(/\s+/g, ' ');
    expect(texte).toContain('DEVIS');
    expect(texte).not.toContain('FACTURE');
    expect(texte).toMatch(/Valable jusqu'au \d{2}\/\d{2}\/\d{4}/);
    expect(texte).not.toContain('Encaissé');
    expect(texte).not.toContain('Reste à payer');
    expect(texte).toContain(CIMENT);
    await id('btn-enregistrer-lignes').click();
    await expect.poll(() => message().innerText()).toBe('Document enregistré : 2 lignes.');
    expect(await quantiteCiment()).toBe(100);

    await ouvrirVente('VEN-2027-0020');
    await id('bouton-transformer-facture').click();
    await id('dialogue-transformer-facture').waitFor();
    await id('champ-transformation-paye').fill('50000');
    await expect.poll(() => id('statut-transformation').innerText()).toBe('Nouvel état : Acompte versé');
    await id('confirmer-transformation').click();
    await expect.poll(() => message().innerText()).toBe('Devis VEN-2027-0020 transformé en facture (Acompte versé).');
    await expect.poll(quantiteCiment).toBe(60);
    expect(erreurs).toEqual([]);
  });

  it("the stock record's sheet lists its movements, newest first, the examples' ones included", async () => {
    await ouvrirModule('module3');
    await page.getByRole('searchbox').fill('STK-FRL-001');
    await page.locator('[data-testid=ligne-fiche]').first().getByRole('button', { name: 'Ouvrir' }).click();
    await id('mouvements-stock').waitFor();
    await expect.poll(() => page.locator('[data-testid=mouvement-stock]').allInnerTexts()).toEqual([
      expect.stringMatching(/VEN-2027-0020\s+\u221240\s+patron/),
      expect.stringMatching(/VEN-2027-0012\s+\u221220\s+patron/),
      expect.stringMatching(/29\/11\/2026\s+FAC-FRL-101\s+\u221225\s+—/),
      expect.stringMatching(/28\/11\/2026\s+ACH-FRL-201\s+\+100\s+—/),
    ]);
  });
});

describe('the multi-line form at 1280 and 390 px, both themes', () => {
  it.each([
    [1280, 'clair'],
    [1280, 'sombre'],
    [390, 'clair'],
    [390, 'sombre'],
  ] as const)('%i px, %s: no sideways scrolling, every text legible, the stock warning included', async (largeur, theme) => {
    const { contexte: c, page: p } = await nouvellePage(navigateur, { largeur, hauteur: 844, tactile: largeur < 640 });
    try {
      await p.addInitScript((t) => localStorage.setItem('zelvar-theme', t), theme);
      await creerProprietaire(p, serveur.url, { exemples: true });
      const lateral = p.getByTestId('nav-module2').first();
      if (await lateral.isVisible()) await lateral.click();
      else await p.getByTestId('barre-navigation-bas').getByRole('button').nth(1).click();
      await p.getByTestId('bouton-saisie-lignes').click();
      await p.getByTestId('champ-ligne-1-code_article').fill(CIMENT);
      await p.getByTestId('champ-ligne-1-quantite').fill('500');
      await p.getByTestId('ajouter-ligne').click();
      await p.getByTestId('champ-ligne-2-code_article').fill('ART-FRL-004');
      await expect.poll(() => p.getByTestId('alerte-ligne-1').innerText()).toBe('Stock insuffisant : 120 Sacs en stock');
      await p.waitForTimeout(150);
      const bilan = await analyserLisibilite(p);
      expect(bilan.debordement).toBe(0);
      expect(bilan.contrastes).toEqual([]);
    } finally {
      await c.close();
    }
  });
});

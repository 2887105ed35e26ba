import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { lancerChromium, nouvellePage } from '../support/navigateur';
import { creerProprietaire, telecharger as telechargerFichier } from '../support/proprietaire';
import { lirePdf } from '../support/pdf';
import { servirDist, type ServeurStatique } from '../support/serveur';

// At the counter in a browser: a sale's till receipt downloaded and read back, at both paper widths.
let serveur: ServeurStatique;
let navigateur: Browser;
let contexte: BrowserContext;
let page: Page;
const erreurs: string[] = [];
const dossier = mkdtempSync(join(tmpdir(), 'ferrolia-caisse-'));

const id = (testId: string) => page.getByTestId(testId);
const message = () => id('message-espace').locator('span');

async function telecharger(declencheur: () => Promise<unknown>) {
  const fichier = await telechargerFichier(page, declencheur, 60_000);
  return { ...fichier, pdf: lirePdf(fichier.contenu) };
}

/** The codes zbarimg reads in a PDF rendered at 300 dpi. */
function codes(contenu: Buffer): string[] {
  const pdf = join(dossier, `${Date.now()}.pdf`);
  writeFileSync(pdf, contenu);
  execFileSync('pdftoppm', ['-r', '300', '-png', '-singlefile', pdf, pdf]);
  return execFileSync('zbarimg', ['-q', '--raw', `${pdf}.png`], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim().split('\n');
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
  rmSync(dossier, { recursive: true, force: true });
});

describe('counter receipt', () => {
  it('after a sale is saved, its receipt downloads 80 mm wide with its lines and number as a barcode; 58 mm once set', async () => {
    await id('nav-module2').first().click();
    await page.locator('[data-testid="espace-module"][data-module="module2"]').waitFor();
    await page.getByRole('button', { name: 'Ajouter Vente / Facture' }).click();
    const numero = await id('champ-numero_facture').inputValue();
    await id('champ-nom_client').fill('Chantier Kossi');
    await id('champ-code_article').fill('ART-FRL-001');
    await id('champ-quantite').fill('3');
    await id('champ-prix_unitaire').fill('5200');
    await id('champ-montant_verse').fill('15000');
    await id('enregistrer-fiche').click();
    await expect.poll(() => message().textContent()).toBe('Enregistrement créé avec succès.');

    const { nom, contenu, pdf } = await telecharger(() => id('actions-apres-enregistrement').getByTestId('bouton-ticket').click());
    expect(nom).toMatch(new RegExp(`^${numero}-ticket-\\d{13}\\.pdf$`));
    expect(pdf.pages).toBe(1);
    expect((pdf.largeur * 25.4) / 72).toBeCloseTo(80, 0);
    const texte = pdf.texte.replace(/[\u00a0\u202f]/g, ' ');
    for (const attendu of ['Ticket de caisse', numero, 'Ciment', '3 × 5 200 FCFA', '15 600 FCFA', '15 000 FCFA', '600 FCFA', 'Espèces', 'Caissier : patron', 'Merci de votre visite'])
      expect(texte).toContain(attendu);
    // The article is named by its designation, not its code.
    expect(texte).not.toMatch(/ART-FRL-001\s*\n\s*3 ×/);
    expect(codes(contenu)).toEqual([numero]);
    await expect.poll(() => message().textContent()).toMatch(/^Ticket de caisse prêt\./);

    await id('bouton-parametres').click();
    await id('param-largeur-ticket').selectOption('58');
    await expect(id('param-imprimante-ticket').count()).resolves.toBe(0); // only in the window
    await id('nav-module2').first().click();
    await page.locator('[data-testid=ligne-fiche]', { hasText: numero }).getByRole('button', { name: 'Ouvrir', exact: true }).click();
    await id('fiche-detail').waitFor();
    const etroit = await telecharger(() => id('fiche-detail').getByTestId('bouton-ticket').click());
    expect((etroit.pdf.largeur * 25.4) / 72).toBeCloseTo(58, 0);
    expect(codes(etroit.contenu)).toEqual([numero]);
    expect(erreurs).toEqual([]);
  });
});

describe('shelf labels', () => {
  it('the catalogue selection gives an A4 sheet of labels whose every code scans back', async () => {
    await id('nav-module1').first().click();
    await page.locator('[data-testid="espace-module"][data-module="module1"]').waitFor();
    const lignes = page.locator('[data-testid=ligne-fiche]');
    await expect.poll(() => lignes.count()).toBeGreaterThan(1);
    const codesAttendus: string[] = [];
    for (const i of [0, 1]) {
      const ligne = lignes.nth(i);
      await ligne.getByRole('checkbox').check();
      codesAttendus.push((await ligne.textContent())!.match(/ART-FRL-\d{3}/)![0]);
    }
    // By keyboard: the dialog takes the focus on its first choice; Escape gives it back to the button.
    await id('bouton-etiquettes').focus();
    await page.keyboard.press('Enter');
    await id('dialogue-etiquettes').waitFor();
    const active = () => page.evaluate(() => document.activeElement?.getAttribute('data-testid'));
    await expect.poll(active).toBe('disposition-etiquettes-3x8');
    await page.keyboard.press('Escape');
    await expect.poll(() => id('dialogue-etiquettes').count()).toBe(0);
    await expect.poll(active).toBe('bouton-etiquettes');
    await page.keyboard.press('Enter');
    await id('dialogue-etiquettes').waitFor();
    await id('disposition-etiquettes-2x7').check();
    await id('champ-copies-etiquettes').fill('0');
    await expect(id('btn-generer-etiquettes').isDisabled()).resolves.toBe(true);
    await id('champ-copies-etiquettes').fill('2');
    const { nom, contenu, pdf } = await telecharger(() => id('btn-generer-etiquettes').click());
    expect(nom).toMatch(/^module1-etiquettes-\d{13}\.pdf$/);
    expect(pdf.pages).toBe(1);
    expect(pdf.texte).toMatch(/\d[\s\u00a0\u202f]\d{3} FCFA/);
    await expect.poll(() => message().textContent()).toMatch(/^4 étiquette\(s\) générée\(s\)\./);
    await expect.poll(() => id('dialogue-etiquettes').count()).toBe(0);
    // Each of the four labels is cut out and decoded on its own (identical codes on one scan line read once).
    const fichier = join(dossier, 'etiquettes.pdf');
    writeFileSync(fichier, contenu);
    const lus: string[] = [];
    const px = (mm: number) => Math.round((mm / 25.4) * 300);
    for (let n = 0; n < 4; n += 1) {
      const [x, y] = [5 + (n % 2) * 100, 5 + Math.floor(n / 2) * 41];
      execFileSync('pdftoppm', ['-r', '300', '-png', '-singlefile', '-x', String(px(x)), '-y', String(px(y)), '-W', String(px(100)), '-H', String(px(41)), fichier, `${fichier}-${n}`]);
      lus.push(execFileSync('zbarimg', ['-q', '--raw', `${fichier}-${n}.png`], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim());
    }
    expect(lus.sort()).toEqual([...codesAttendus, ...codesAttendus].sort());
    expect(erreurs).toEqual([]);
  });
});

describe('barcode scanner in the search box', () => {
  it('an exact code then Enter opens its sheet, several matches keep the list, an unknown code says so', async () => {
    await id('nav-module1').first().click();
    const recherche = page.getByRole('searchbox');
    const scanner = async (code: string) => {
      await recherche.fill('');
      await recherche.focus();
      await page.keyboard.type(code, { delay: 2 }); // a scanner types fast, then presses Enter
      await page.keyboard.press('Enter');
    };
    await scanner('ART-FRL-002');
    await id('fiche-detail').waitFor();
    await expect.poll(() => id('fiche-code_article').textContent()).toContain('ART-FRL-002');
    await page.keyboard.press('Escape');
    await expect.poll(() => id('fiche-detail').count()).toBe(0);

    await scanner('ART-FRL');
    await expect.poll(() => page.locator('[data-testid=ligne-fiche]').count()).toBeGreaterThan(1);
    await expect(id('fiche-detail').count()).resolves.toBe(0);

    await scanner('XYZ-999');
    await expect.poll(() => message().textContent()).toBe('Code inconnu : XYZ-999');
    await expect(recherche.inputValue()).resolves.toBe('XYZ-999');
  });
});

describe('barcode scanner in the multi-article form', () => {
  it('the scan field adds a line or one more of an article; a scan in a line’s article field does the same; an unknown code keeps the input', async () => {
    await id('nav-module2').first().click();
    await page.locator('[data-testid="espace-module"][data-module="module2"]').waitFor();
    await id('bouton-saisie-lignes').click();
    await id('formulaire-lignes').waitFor();
    await id('champ-nom_client').fill('Chantier Scan');
    const scanner = async (champ: string, code: string) => {
      await id(champ).focus();
      await page.keyboard.type(code, { delay: 2 });
      await page.keyboard.press('Enter');
    };
    await scanner('champ-scan', 'ART-FRL-001');
    await scanner('champ-scan', 'ART-FRL-002');
    await scanner('champ-scan', 'ART-FRL-001');
    await expect.poll(() => page.locator('[data-testid=formulaire-lignes] li[data-testid^=ligne-]').count()).toBe(2);
    await expect.poll(() => id('champ-ligne-1-quantite').inputValue()).toBe('2');
    await expect.poll(() => id('champ-ligne-2-quantite').inputValue()).toBe('1');
    await expect(id('champ-scan').inputValue()).resolves.toBe('');

    // In a line's article field: a new article stays on that line and the cursor goes to the next.
    await id('ajouter-ligne').click();
    await scanner('champ-ligne-3-code_article', 'ART-FRL-003');
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe('champ-ligne-4-code_article');
    await expect.poll(() => id('champ-ligne-3-quantite').inputValue()).toBe('1');
    await scanner('champ-ligne-4-code_article', 'ART-FRL-002');
    await expect.poll(() => id('champ-ligne-2-quantite').inputValue()).toBe('2');
    await expect(id('champ-ligne-4-code_article').inputValue()).resolves.toBe('');

    await scanner('champ-scan', 'XYZ-404');
    await expect.poll(() => message().textContent()).toBe('Code inconnu : XYZ-404');
    await expect(id('champ-scan').inputValue()).resolves.toBe('XYZ-404');
    await expect(id('champ-nom_client').inputValue()).resolves.toBe('Chantier Scan');
    await expect(id('formulaire-lignes').count()).resolves.toBe(1);

    // Saved, the document's receipt has its three articles.
    await id('champ-scan').fill('');
    await id('retirer-ligne-4').click();
    await id('btn-enregistrer-lignes').click();
    await expect.poll(() => message().textContent()).toMatch(/^Document enregistré : \d lignes?\.$/);
    const { pdf } = await telecharger(() => id('actions-apres-enregistrement').getByTestId('bouton-ticket').click());
    expect(pdf.texte.match(/ × /g)).toHaveLength(3);
    expect(erreurs).toEqual([]);
  });
});

import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { OptionsPage } from '../support/navigateur';
import { bancNavigateur, controlesSousLigne, id, installer, lireTable } from './outils-shell';

const banc = bancNavigateur();

async function parametres(options?: OptionsPage): Promise<Page> {
  const { page } = await banc.nouvelleInstallation(options);
  if ((options?.largeur ?? 1280) >= 640) await id(page, 'bouton-parametres').click();
  else {
    await id(page, 'bouton-menu-mobile').click();
    await id(page, 'drawer-parametres').click();
  }
  await id(page, 'ecran-parametres').waitFor();
  return page;
}

const message = (page: Page) => id(page, 'message-parametres').locator('span').innerText();

async function profilStocke(page: Page): Promise<Record<string, unknown> | undefined> {
  const lignes = await lireTable(page, 'parametres');
  return lignes.find((l) => l.cle === 'structure')?.valeur as Record<string, unknown> | undefined;
}

// A 1 × 1 PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==', 'base64');

describe('identity', () => {
  it('choosing "Sénégal" rewrites currency and mentions, stores nothing until saved, then saves with a journal entry', async () => {
    const page = await parametres();
    await id(page, 'param-mentions').fill('Mentions tapées à la main');
    await id(page, 'param-nom-org').fill('Quincaillerie du Port');
    await expect.poll(() => page.locator('[data-testid=accueil], [data-testid=ecran-parametres] h2').first().innerText()).toBe('Paramètres');
    await id(page, 'param-pays').selectOption('SN');
    await expect.poll(() => id(page, 'param-mentions').inputValue()).toBe('Sénégal\nDevise : FCFA (XOF)');
    expect((await profilStocke(page))?.paysCode).toBe('CG');

    await id(page, 'btn-sauver-structure').click();
    await expect.poll(() => message(page)).toBe('Identité et préférences documentaires enregistrées.');
    const stocke = await profilStocke(page);
    expect([stocke?.nomOrganisme, stocke?.paysCode, stocke?.devise, stocke?.mentionsDroite]).toEqual(['Quincaillerie du Port', 'SN', 'FCFA', 'Sénégal\nDevise : FCFA (XOF)']);
    const journal = await lireTable(page, 'journal');
    const maj = journal.filter((e) => e.action === 'MAJ_PARAMETRES');
    expect(maj.map((e) => [e.cible, e.details, e.utilisateur])).toEqual([['structure', 'Quincaillerie du Port', 'proprietaire']]);

    // The home title follows the profile held by the shell.
    await id(page, 'nav-accueil').click();
    await expect.poll(() => page.locator('[data-testid=accueil] h2').innerText()).toBe('Tableau de bord — Quincaillerie du Port');
    await id(page, 'message-parametres').waitFor({ state: 'detached' });
  });
});

describe('A4 images', () => {
  it('imports the same logo twice, keeps it when its box is unticked, and refuses bad files without storing anything', async () => {
    const page = await parametres();
    const importer = (cle: string, fichier: { name: string; mimeType: string; buffer: Buffer } | string) => id(page, `param-import-${cle}`).setInputFiles(fichier);
    const logo = { name: 'logo.png', mimeType: 'image/png', buffer: PNG };

    for (let fois = 0; fois < 2; fois++) {
      await importer('logo', logo);
      await expect.poll(() => message(page)).toBe('Visuel importé et activé pour vos documents A4.');
      await id(page, 'message-parametres').getByRole('button', { name: 'Fermer' }).click();
      await id(page, 'message-parametres').waitFor({ state: 'detached' });
    }
    await id(page, 'param-vignette-logo').waitFor();
    let stocke = await profilStocke(page);
    expect(stocke?.afficherLogo).toBe(true);
    expect(String(stocke?.logoDataUrl)).toMatch(/^data:image\/png;base64,/);

    await id(page, 'param-case-logo').uncheck();
    await page.waitForFunction(() => !(document.querySelector('[data-testid=param-case-logo]') as HTMLInputElement).checked);
    await page.waitForTimeout(200);
    stocke = await profilStocke(page);
    expect(stocke?.afficherLogo).toBe(false);
    expect(String(stocke?.logoDataUrl)).toMatch(/^data:image\/png;base64,/);

    const avant = await lireTable(page, 'journal');
    // A 20 MB file goes by path: the browser reads it from disk like a chosen file.
    const enorme = join(mkdtempSync(join(tmpdir(), 'ferrolia-image-')), 'enorme.jpg');
    writeFileSync(enorme, Buffer.alloc(20 * 1024 * 1024, 1));
    const refus: [{ name: string; mimeType: string; buffer: Buffer } | string, string][] = [
      [{ name: 'faux.png', mimeType: 'image/png', buffer: Buffer.from('ceci n’est pas une image') }, 'Impossible de charger ce fichier image.'],
      [{ name: 'vide.png', mimeType: 'image/png', buffer: Buffer.alloc(0) }, 'Impossible de charger ce fichier image.'],
      [enorme, 'Image trop volumineuse : 5 Mo au maximum.'],
    ];
    for (const [fichier, attendu] of refus) {
      await importer('signature', fichier);
      await expect.poll(() => message(page)).toBe(attendu);
      await id(page, 'message-parametres').getByRole('button', { name: 'Fermer' }).click();
    }
    rmSync(dirname(enorme), { recursive: true, force: true });
    stocke = await profilStocke(page);
    expect(stocke?.signatureDataUrl).toBeUndefined();
    expect(stocke?.apposerSignature).toBe(false);
    await expect.poll(() => lireTable(page, 'journal')).toHaveLength(avant.length);

    await importer('cachet', { name: 'cachet.png', mimeType: 'image/png', buffer: PNG });
    await expect.poll(() => message(page)).toBe('Visuel importé et activé pour vos documents A4.');
    await page.getByRole('button', { name: 'Retour au manuscrit' }).click();
    await expect.poll(() => message(page)).toBe('Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.');
    stocke = await profilStocke(page);
    expect([stocke?.apposerCachet, stocke?.apposerSignature, typeof stocke?.cachetDataUrl]).toEqual([false, false, 'string']);
  });
});

describe('display', () => {
  it('moving the height slider to 56 on a desktop window makes every form field 56 px high', async () => {
    const page = await parametres();
    const curseur = id(page, 'slider-hauteur-champs');
    await curseur.focus();
    await page.keyboard.press('End');
    await expect.poll(() => page.getByText('Hauteur (56 px)').count()).toBe(1);
    await expect.poll(() => id(page, 'apercu-reglages-form').locator('input').evaluate((e) => e.getBoundingClientRect().height)).toBe(56);
    await expect.poll(() => id(page, 'param-nom-org').evaluate((e) => e.getBoundingClientRect().height)).toBe(56);

    await id(page, 'nav-module1').click();
    await page.getByRole('button', { name: 'Ajouter Article quincaillerie' }).click();
    const hauteurs = await id(page, 'formulaire-fiche')
      .locator('input[type=text], input:not([type]), select')
      .evaluateAll((champs) => champs.filter((c) => (c as HTMLElement).offsetParent !== null).map((c) => Math.round(c.getBoundingClientRect().height)));
    expect(hauteurs.length).toBeGreaterThan(3);
    expect(new Set(hauteurs)).toEqual(new Set([56]));
  });

  it('on a phone-profile window the sliders read in dp and the defaults button restores 40 and 2', async () => {
    const page = await parametres({ largeur: 600, hauteur: 900 });
    await expect.poll(() => id(page, 'apercu-reglages-form').innerText()).toContain('Aperçu immédiat (mémorisé pour votre compte)');
    await id(page, 'slider-hauteur-champs').fill('50');
    await id(page, 'slider-espacement-libelle').fill('12');
    await expect.poll(() => page.getByText('Hauteur (50 dp)').count()).toBe(1);
    await expect.poll(() => page.getByText('Écart libellé (12 dp)').count()).toBe(1);
    await id(page, 'btn-reset-reglages-form').click();
    await expect.poll(() => id(page, 'btn-reset-reglages-form').innerText()).toBe('Rétablir par défaut (40 dp / 2 dp)');
    await expect.poll(() => page.getByText('Hauteur (40 dp)').count()).toBe(1);
    await expect.poll(() => page.getByText('Écart libellé (2 dp)').count()).toBe(1);
    await expect
      .poll(() => page.evaluate(() => JSON.parse(localStorage.getItem('zelvar-form-affichage-android') ?? 'null')))
      .toMatchObject({ hauteurChampPx: 40, espacementLibellePx: 2, versionSchema: 2 });
  });

  it('a stored standard value of 60 px and 1 px is applied as 56 and 2', async () => {
    const { page } = await banc.ouvrir();
    await page.evaluate(() => localStorage.setItem('zelvar-form-affichage', JSON.stringify({ hauteurChampPx: 60, espacementLibellePx: 1 })));
    await installer(page);
    await id(page, 'bouton-parametres').click();
    await expect.poll(() => page.getByText('Hauteur (56 px)').count()).toBe(1);
    await expect.poll(() => page.getByText('Écart libellé (2 px)').count()).toBe(1);
  });
});

describe('examples', () => {
  it('generates the 16 examples, erases them with their message, and erasing none still says so and journals it', async () => {
    const page = await parametres({ largeur: 800, hauteur: 600 });
    await id(page, 'btn-generer-exemples').click();
    await expect.poll(() => message(page)).toBe('16 exemples créés.');
    // Erasing asks first; cancelling (or Escape) erases nothing and stays on the screen.
    await id(page, 'btn-effacer-exemples').click();
    await id(page, 'dialogue-effacer-exemples').getByRole('button', { name: 'Annuler' }).click();
    await id(page, 'btn-effacer-exemples').click();
    await page.keyboard.press('Escape');
    await expect.poll(() => id(page, 'dialogue-effacer-exemples').count()).toBe(0);
    await id(page, 'ecran-parametres').waitFor();
    await expect.poll(async () => (await lireTable(page, 'catalogue_quincaillerie')).length).toBeGreaterThan(0);
    await id(page, 'btn-effacer-exemples').click();
    await id(page, 'confirmer-effacer-exemples').click();
    await expect.poll(() => message(page)).toBe('16 exemples supprimés (vos fiches réelles sont préservées).');
    // The message is in view, not above it, however far down the action was.
    const boite = async () => (await id(page, 'message-parametres').boundingBox())!;
    const hauteur = page.viewportSize()!.height;
    await expect.poll(async () => (await boite()).y).toBeGreaterThanOrEqual(0);
    await expect.poll(async () => { const b = await boite(); return b.y + b.height; }).toBeLessThanOrEqual(hauteur);
    // It takes its own place: wherever the page is scrolled, no control of the screen lies under it.
    await expect.poll(() => controlesSousLigne(page, 'message-parametres', 'ecran-parametres')).toEqual([]);
    await id(page, 'message-parametres').getByRole('button', { name: 'Fermer' }).click();
    await id(page, 'btn-effacer-exemples').click();
    await id(page, 'confirmer-effacer-exemples').click();
    await expect.poll(() => message(page)).toBe('0 exemples supprimés (vos fiches réelles sont préservées).');
    const actions = (await lireTable(page, 'journal')).map((e) => e.action);
    expect(actions.filter((a) => a === 'EFFACEMENT_EXEMPLES')).toHaveLength(2);
    await id(page, 'btn-retour-header').click();
    await expect.poll(() => id(page, 'kpi-total-fiches').innerText()).toBe('0');
  });
});

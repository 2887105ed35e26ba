import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { bancNavigateur, deverrouiller, id, installer } from './outils-shell';
import { analyserLisibilite } from './lisibilite';

/**
 * A CSV file from a spreadsheet, as a shopkeeper imports it into the catalogue: its summary before
 * anything is written and the three ways out of it, at the three widths in both themes and by
 * keyboard; and an import cut short by closing the page, which leaves all of it or nothing.
 * With FERROLIA_CAPTURES set to a folder, the summaries are saved there as screenshots to look at.
 */
const banc = bancNavigateur();
const captures = process.env.FERROLIA_CAPTURES;
// Saved by a French Excel: Windows-1252, semicolons, CR LF; line 4 holds "cinq mille" and "En promo".
const EXCEL = readFileSync(new URL('../../fixtures/catalogue-excel-windows-1252.csv', import.meta.url));

const message = (page: Page) => id(page, 'message-espace').locator('span');

async function ouvrirCatalogue(page: Page) {
  await id(page, 'acces-module1').click();
  await page.locator('[data-testid="espace-module"][data-module="module1"]').waitFor();
}

async function choisirFichier(page: Page, nom: string, contenu: Buffer) {
  await id(page, 'choix-csv').setInputFiles({ name: nom, mimeType: 'text/csv', buffer: contenu });
}

/** Records of the catalogue and journal entries, read from the database itself. */
function compterBase(page: Page): Promise<{ articles: number; journal: number }> {
  return page.evaluate(
    () =>
      new Promise((ok, ko) => {
        const ouverture = indexedDB.open('zelvar_com_zelvar_ferrolia');
        ouverture.onerror = () => ko(ouverture.error);
        ouverture.onsuccess = () => {
          const db = ouverture.result;
          const tx = db.transaction(['catalogue_quincaillerie', 'journal'], 'readonly');
          const articles = tx.objectStore('catalogue_quincaillerie').count();
          const journal = tx.objectStore('journal').count();
          tx.oncomplete = () => {
            db.close();
            ok({ articles: articles.result, journal: journal.result });
          };
        };
      }),
  );
}

describe('the summary of a CSV file from a spreadsheet', () => {
  it('names each anomaly with its line and column, then imports without the lines in anomaly, then updates the existing codes', async () => {
    const { page, erreurs } = await banc.nouvelleInstallation();
    await ouvrirCatalogue(page);
    await id(page, 'importer-csv').focus();
    await choisirFichier(page, 'catalogue.csv', EXCEL);
    const resume = id(page, 'resume-import-csv');
    await expect.poll(() => id(page, 'resume-import-lignes').innerText()).toBe('4 ligne(s) à importer (encodage lu : Windows-1252). 2 anomalie(s) :');
    await expect(id(page, 'resume-import-anomalies').locator('li').allInnerTexts()).resolves.toEqual([
      "ligne 4 — « Prix achat » : « cinq mille » n'est pas un montant, importé comme 0",
      "ligne 4 — « Disponibilité » : « En promo » n'est pas une option de la liste, importé tel quel",
    ]);
    // No code is stored yet: no choice between creating and updating.
    await expect(id(page, 'choix-mettre-a-jour').count()).resolves.toBe(0);
    await expect(message(page).innerText()).resolves.toBe("Vérifiez le résumé avant d'importer.");
    expect(await compterBase(page)).toMatchObject({ articles: 0 });

    await id(page, 'btn-importer-sans-anomalie').click();
    await expect.poll(() => message(page).innerText()).toBe(
      '3 ligne(s) importée(s) depuis le fichier CSV. 1 ligne(s) en anomalie écartée(s). Encodage lu : Windows-1252.',
    );
    await expect(resume.count()).resolves.toBe(0);
    await expect.poll(() => id(page, 'ligne-compte').innerText()).toBe('3 éléments');
    // Accents, the "œ" and the "€" of Windows-1252 arrive intact.
    await expect(page.getByText('Ciment, Fer & Gros œuvre').count()).resolves.toBeGreaterThan(0);

    // The same file again: three of its codes exist now; updating them makes new versions, the fourth line a new record.
    await choisirFichier(page, 'catalogue.csv', EXCEL);
    await expect.poll(() => id(page, 'resume-import-anomalies').locator('li').count()).toBe(5);
    await expect(id(page, 'resume-import-anomalies').locator('li').first().innerText()).resolves.toBe(
      'ligne 2 — « Code article » : « ART-XL-001 » existe déjà',
    );
    await expect(id(page, 'choix-creer-fiches').isChecked()).resolves.toBe(true);
    await id(page, 'choix-mettre-a-jour').check();
    await id(page, 'btn-confirmer-import').click();
    await expect.poll(() => message(page).innerText()).toBe(
      '4 ligne(s) importée(s) depuis le fichier CSV, dont 3 fiche(s) existante(s) mise(s) à jour. Encodage lu : Windows-1252.',
    );
    await expect.poll(() => id(page, 'ligne-compte').innerText()).toBe('4 éléments');
    const ciment = id(page, 'ligne-fiche').filter({ hasText: 'ART-XL-001' });
    await ciment.getByRole('button', { name: 'Ouvrir' }).click();
    await expect.poll(() => id(page, 'fiche-detail').innerText()).toContain('Version 2');
    expect(erreurs).toEqual([]);
  });

  it.each<[number, number, 'clair' | 'sombre']>([
    [1280, 800, 'clair'],
    [800, 600, 'sombre'],
    [390, 844, 'clair'],
    [390, 844, 'sombre'],
  ])('at %i × %i in the %s theme: legible, within the window, by keyboard; Escape cancels and gives the focus back', async (largeur, hauteur, theme) => {
    const { contexte, page } = await banc.ouvrir({ largeur, hauteur });
    await contexte.addInitScript((t) => localStorage.setItem('zelvar-theme', t), theme);
    await page.reload();
    await installer(page);
    await ouvrirCatalogue(page);
    await choisirFichier(page, 'catalogue.csv', EXCEL);
    // Already stored codes too, so that the choice shows.
    await id(page, 'resume-import-csv').waitFor();
    await id(page, 'btn-confirmer-import').click();
    await expect.poll(() => id(page, 'ligne-compte').innerText()).toBe('4 éléments');
    // Opened from its button, as a user does (in a narrow window, from the tools).
    if (largeur < 640) await page.getByRole('button', { name: /^Outils/ }).click();
    const [choix] = await Promise.all([page.waitForEvent('filechooser'), id(page, 'importer-csv').click()]);
    await choix.setFiles({ name: 'catalogue.csv', mimeType: 'text/csv', buffer: EXCEL });
    const resume = id(page, 'resume-import-csv');
    await resume.waitFor();
    await page.waitForTimeout(150);
    const bilan = await analyserLisibilite(page);
    expect(bilan.debordement).toBe(0);
    expect(bilan.contrastes).toEqual([]);
    const boite = await resume.boundingBox();
    expect(boite && boite.x >= 0 && boite.x + boite.width <= largeur).toBe(true);
    for (const bouton of ['btn-annuler-import', 'btn-importer-sans-anomalie', 'btn-confirmer-import']) {
      await expect(id(page, bouton).isVisible()).resolves.toBe(true);
    }
    if (captures) await page.screenshot({ path: `${captures}/resume-import-csv-${largeur}-${theme}.png` });

    // The focus starts inside the summary, on the safe choice; the arrows change it, Tab walks the buttons.
    const active = () => page.evaluate(() => document.activeElement?.getAttribute('data-testid') ?? null);
    await expect.poll(active).toBe('choix-creer-fiches');
    await page.keyboard.press('ArrowDown');
    await expect(id(page, 'choix-mettre-a-jour').isChecked()).resolves.toBe(true);
    await page.keyboard.press('ArrowUp');
    await expect(id(page, 'choix-creer-fiches').isChecked()).resolves.toBe(true);
    const parcours: (string | null)[] = [];
    for (let i = 0; i < 3; i++) {
      await page.keyboard.press('Tab');
      parcours.push(await active());
    }
    expect(parcours).toEqual(['btn-annuler-import', 'btn-importer-sans-anomalie', 'btn-confirmer-import']);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    await expect.poll(active).toBe('btn-annuler-import');
    await page.keyboard.press('Escape');
    await expect.poll(() => resume.count()).toBe(0);
    await expect(message(page).innerText()).resolves.toBe('Import CSV annulé : aucune ligne importée.');
    // Back to what opened it: the import button, or in a narrow window the tools' toggle.
    await expect
      .poll(() => page.evaluate(() => (document.activeElement as HTMLElement | null)?.innerText.trim()))
      .toMatch(largeur < 640 ? /^Outils/ : /Importer CSV$/);
    await expect(page.locator('[data-testid="espace-module"][data-module="module1"]').count()).resolves.toBe(1);
    expect(await compterBase(page)).toMatchObject({ articles: 4 });
  });

  it('refuses a file over 50 MB before reading it', async () => {
    const { page } = await banc.nouvelleInstallation();
    await ouvrirCatalogue(page);
    const dossier = mkdtempSync(join(tmpdir(), 'ferrolia-csv-'));
    const chemin = join(dossier, 'enorme.csv');
    writeFileSync(chemin, Buffer.alloc(51 * 1024 * 1024, 0x41));
    await id(page, 'choix-csv').setInputFiles(chemin);
    rmSync(dossier, { recursive: true });
    await expect.poll(() => message(page).innerText()).toBe(
      'Fichier CSV trop volumineux (51,0 Mo) : 50 Mo au plus. Découpez-le en plusieurs fichiers.',
    );
  });
});

describe('an import cut short', () => {
  it('closing the page in the middle of an import leaves all of it or nothing, never a part', async () => {
    const { page } = await banc.nouvelleInstallation();
    await ouvrirCatalogue(page);
    // Files without anomaly are imported at once, without a summary.
    const fichier = (lignes: number, prefixe: string) =>
      Buffer.from(
        [
          'code_article;designation;categorie;unite_vente;prix_achat;prix_unitaire;statut',
          ...Array.from({ length: lignes }, (_, i) => `${prefixe}-${i};Article importé ${i};Ciment, Fer & Gros œuvre;Sac 50 kg;${1000 + i};${1500 + i};Disponible`),
        ].join('\r\n'),
      );
    await choisirFichier(page, 'petit.csv', fichier(3, 'AVANT'));
    await expect.poll(() => id(page, 'ligne-compte').innerText()).toBe('3 éléments');
    const avant = await compterBase(page);

    const n = 80_000;
    await choisirFichier(page, 'gros.csv', fichier(n, 'IMP'));
    // Some lines, less than half, are written inside the import's transaction: the page goes away then.
    await expect
      .poll(async () => Number(/^Import CSV en cours : (\d+) \//.exec(await message(page).innerText())?.[1] ?? 0), { timeout: 30_000, interval: 10 })
      .toBeGreaterThan(0);
    expect(Number(/(\d+) \//.exec(await message(page).innerText())?.[1])).toBeLessThan(n / 2);
    const contexte = page.context();
    await page.close();

    const suivante = await contexte.newPage();
    await suivante.goto(banc.url);
    await deverrouiller(suivante, 'proprietaire', '135790');
    const apres = await compterBase(suivante);
    // Nothing of it: neither records nor journal entries (the old per-line import left thousands).
    expect(apres).toEqual(avant);
  });
});

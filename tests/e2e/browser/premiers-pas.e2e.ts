import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { bancNavigateur, deverrouiller, ecranVisible, id } from './outils-shell';

// What a new owner trips over first: input that must not be lost or silently changed, and the
// keyboard and back actions that must not navigate away from it.
const banc = bancNavigateur();
const nouvelleInstallation = banc.nouvelleInstallation;

const vue = (page: Page) => id(page, 'espace-module').getAttribute('data-vue');

async function ouvrirModule(page: Page, moduleId: string) {
  // The side bar from 640 px; on a phone, the bottom bar's cells in module order.
  const lateral = id(page, `nav-${moduleId}`).first();
  if (await lateral.isVisible()) await lateral.click();
  else await id(page, 'barre-navigation-bas').getByRole('button').nth(Number(moduleId.replace('module', '')) - 1).click();
  await page.locator(`[data-testid="espace-module"][data-module="${moduleId}"]`).waitFor();
}

async function creerArticle(page: Page, designation: string) {
  await page.getByRole('button', { name: 'Ajouter Article quincaillerie' }).click();
  await id(page, 'champ-designation').fill(designation);
  await id(page, 'champ-prix_achat').fill('4300');
  await id(page, 'champ-prix_unitaire').fill('5000');
  await id(page, 'enregistrer-fiche').click();
  await id(page, 'formulaire-fiche').waitFor({ state: 'detached' });
}

describe('the module already shown, chosen again', () => {
  it('asks about an edited form, then shows the list; a later move away is protected again', async () => {
    const { page, erreurs } = await nouvelleInstallation();
    await ouvrirModule(page, 'module1');
    await page.getByRole('button', { name: 'Ajouter Article quincaillerie' }).click();
    await id(page, 'champ-designation').fill('Brouette renforcée');
    await id(page, 'nav-module1').click();
    const dialogue = id(page, 'modal-protection-nav');
    await dialogue.getByRole('button', { name: 'Quitter sans enregistrer' }).click();
    await expect.poll(() => vue(page)).toBe('liste');
    await expect.poll(() => id(page, 'champ-designation').count()).toBe(0);

    // The next form is guarded again when leaving for home.
    await page.getByRole('button', { name: 'Ajouter Article quincaillerie' }).click();
    await id(page, 'champ-designation').fill('Pelle');
    await id(page, 'nav-accueil').click();
    await dialogue.waitFor();
    await dialogue.getByRole('button', { name: 'Continuer la saisie' }).click();
    await expect.poll(() => id(page, 'champ-designation').inputValue()).toBe('Pelle');
    expect(erreurs).toEqual([]);
  });

  it('on a phone, the bottom bar stays hidden over a form and returns with the list', async () => {
    const { page } = await nouvelleInstallation({ largeur: 390, hauteur: 844 });
    await ouvrirModule(page, 'module1');
    await page.getByRole('button', { name: /^Ajouter / }).click();
    await id(page, 'formulaire-fiche').waitFor();
    await expect.poll(() => id(page, 'barre-navigation-bas').count()).toBe(0);
    await page.keyboard.press('Escape');
    await expect.poll(() => vue(page)).toBe('liste');
    await id(page, 'barre-navigation-bas').waitFor();
  });
});

describe('date box in Chromium', () => {
  it('correcting the month keeps the other parts; a pasted instant with a leading space becomes its date', async () => {
    const { page } = await nouvelleInstallation();
    await ouvrirModule(page, 'module2');
    await page.getByRole('button', { name: /^Ajouter / }).click();
    const boite = id(page, 'champ-date_vente');
    // The platform picker stays a hidden 1 × 1 px element.
    const selecteur = await id(page, 'datepicker-date_vente').boundingBox();
    expect([selecteur?.width, selecteur?.height]).toEqual([1, 1]);
    await boite.fill('20/11/2026');
    await boite.evaluate((e: HTMLInputElement) => e.setSelectionRange(3, 5));
    await page.keyboard.type('05');
    await expect.poll(() => boite.inputValue()).toBe('20/05/2026');
    await boite.evaluate((e: HTMLInputElement) => e.setSelectionRange(5, 5));
    await page.keyboard.press('Backspace');
    await page.keyboard.type('7');
    await expect.poll(() => boite.inputValue()).toBe('20/07/2026');

    await boite.fill('');
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.evaluate(() => navigator.clipboard.writeText(' 2026-11-20T08:00:00Z'));
    await boite.focus();
    await page.keyboard.press('Control+V');
    await expect.poll(() => boite.inputValue()).toBe('20/11/2026');
    // Typing beyond a full date does nothing.
    await page.keyboard.type('9');
    await expect.poll(() => boite.inputValue()).toBe('20/11/2026');
  });
});

describe('keyboard and back', () => {
  it('Escape in the search box or in a form field does not navigate; header sorting works from the keyboard', async () => {
    const { page } = await nouvelleInstallation();
    await ouvrirModule(page, 'module1');
    await creerArticle(page, 'Ciment');
    await creerArticle(page, 'Acier');
    const recherche = page.getByRole('searchbox').or(page.getByLabel('Rechercher dans', { exact: false })).first();
    await recherche.fill('cim');
    await recherche.press('Escape');
    await expect.poll(() => ecranVisible(page)).toBe('module:nav-module1');

    await page.getByRole('button', { name: 'Ajouter Article quincaillerie' }).click();
    await id(page, 'champ-designation').fill('Tôle');
    await id(page, 'champ-designation').press('Escape');
    await expect.poll(() => id(page, 'modal-protection-nav').count()).toBe(0);
    await expect.poll(() => page.getByRole('dialog', { name: 'Modifications non enregistrées' }).count()).toBe(0);
    await expect.poll(() => id(page, 'champ-designation').inputValue()).toBe('Tôle');
    await page.locator('body').click({ position: { x: 5, y: 5 } });
    await page.getByRole('button', { name: 'Annuler', exact: true }).first().click();
    await page.getByRole('button', { name: /Quitter sans enregistrer|Abandonner/ }).first().click();
    await expect.poll(() => vue(page)).toBe('liste');
    await recherche.fill('');

    const entete = id(page, 'entete-designation');
    await entete.getByRole('button').focus();
    await page.keyboard.press('Enter');
    const sens = await entete.getAttribute('aria-sort');
    expect(['ascending', 'descending']).toContain(sens);
    await page.keyboard.press('Enter');
    await expect.poll(() => entete.getAttribute('aria-sort')).toBe(sens === 'ascending' ? 'descending' : 'ascending');
  });

  it('on a phone the back action closes the row action sheet and stays in the module', async () => {
    const { page } = await nouvelleInstallation({ largeur: 390, hauteur: 844, tactile: true });
    await ouvrirModule(page, 'module1');
    await creerArticle(page, 'Ciment');
    await id(page, 'ligne-fiche').first().getByRole('button', { name: 'Actions' }).click();
    const feuille = page.getByRole('dialog', { name: /^Actions — / });
    await feuille.waitFor();
    await page.evaluate(() => history.back());
    await feuille.waitFor({ state: 'detached' });
    await expect.poll(() => ecranVisible(page)).toMatch(/^module:/);
  });
});

describe('locking with an edit form open', () => {
  it('keeps the edit and offers it again when the same record is opened after unlocking', async () => {
    const { page } = await nouvelleInstallation();
    await ouvrirModule(page, 'module1');
    await creerArticle(page, 'Ciment');
    await id(page, 'ligne-fiche').first().getByRole('button', { name: 'Modifier' }).click();
    await id(page, 'champ-designation').fill('Ciment CPJ 45');
    await id(page, 'bouton-verrouiller').click();
    await deverrouiller(page, 'proprietaire', '135790');
    await ouvrirModule(page, 'module1');
    await id(page, 'ligne-fiche').first().getByRole('button', { name: 'Modifier' }).click();
    await expect.poll(() => id(page, 'champ-designation').inputValue()).toBe('Ciment CPJ 45');
    await id(page, 'enregistrer-fiche').click();
    await id(page, 'formulaire-fiche').waitFor({ state: 'detached' });
    await expect.poll(() => id(page, 'ligne-fiche').first().innerText()).toContain('Ciment CPJ 45');
  });
});

describe('first screens and lists', () => {
  it('the set-up buttons are styled from the start-up style sheet', async () => {
    const { page } = await banc.ouvrir();
    const bouton = id(page, 'bouton-creer-proprietaire');
    await bouton.waitFor();
    const style = await bouton.evaluate((b) => {
      const s = getComputedStyle(b);
      return { hauteur: b.getBoundingClientRect().height, rayon: s.borderTopLeftRadius, fond: s.backgroundColor };
    });
    expect(style.hauteur).toBeGreaterThanOrEqual(40);
    expect(style.rayon).toBe('8px');
    expect(style.fond).toBe('rgb(29, 63, 145)');
  });

  it('on a sideways phone (800 × 400, touch) list rows show in the first screen, under a compact indicator strip', async () => {
    const { page } = await nouvelleInstallation({ largeur: 800, hauteur: 400, tactile: true });
    await id(page, 'charger-exemples-accueil').click();
    await expect.poll(() => id(page, 'kpi-total-fiches').innerText(), { timeout: 20_000 }).not.toBe('0');
    await id(page, 'acces-module1').click();
    const ligne = id(page, 'ligne-fiche').first();
    await ligne.waitFor();
    await expect.poll(() => ligne.evaluate((l) => l.getBoundingClientRect().top)).toBeLessThan(400 - 44);
  });
});

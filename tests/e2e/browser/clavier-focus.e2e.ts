import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { bancNavigateur, id } from './outils-shell';

/** Where the keyboard goes: the skip link, the record sheet, the return to the list, set-up and lock. */
const banc = bancNavigateur();

/** The focused element: its test id, else its accessible name, else its tag; with its record row. */
const focus = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement;
    if (!el || el === document.body) return { nom: 'BODY', ligne: null as string | null };
    return {
      nom: el.getAttribute('data-testid') ?? el.getAttribute('aria-label') ?? (el.textContent?.trim() || el.tagName),
      ligne: el.closest('tr[data-id]')?.getAttribute('data-id') ?? null,
    };
  });

async function avecExemples(largeur = 1280, hauteur = 800) {
  const { page, erreurs } = await banc.nouvelleInstallation({ largeur, hauteur });
  await id(page, 'charger-exemples-accueil').click();
  await expect.poll(() => id(page, 'kpi-total-fiches').innerText(), { timeout: 20_000 }).toBe('16');
  return { page, erreurs };
}

describe('keyboard focus', () => {
  it('"Aller au contenu" is the first Tab stop and takes the keyboard past the header to the screen', async () => {
    const { page, erreurs } = await avecExemples();
    // A fresh start of the page: the keyboard starts from the top.
    await page.reload();
    await id(page, 'accueil').waitFor();
    await page.keyboard.press('Tab');
    await expect.poll(async () => (await focus(page)).nom).toBe('lien-aller-contenu');
    expect(await id(page, 'lien-aller-contenu').isVisible()).toBe(true);
    await page.keyboard.press('Enter');
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe('contenu-principal');
    await page.keyboard.press('Tab');
    // The next stop is inside the screen, not in the header or the side bar.
    expect(await page.evaluate(() => !!document.activeElement?.closest('.zelvar-ecran'))).toBe(true);
    expect(erreurs).toEqual([]);
  });

  it('a record sheet takes the focus, its first action is not "Supprimer", and closing it gives the focus back to its row', async () => {
    const { page, erreurs } = await avecExemples();
    await id(page, 'nav-module1').click();
    const ligne = id(page, 'ligne-fiche').nth(1);
    const idLigne = await ligne.getAttribute('data-id');
    await ligne.getByRole('button', { name: 'Ouvrir' }).focus();
    await page.keyboard.press('Enter');
    await id(page, 'fiche-detail').waitFor();
    await expect.poll(async () => (await focus(page)).nom).toMatch(/^Fiche Article quincaillerie/);
    await page.keyboard.press('Tab');
    await expect.poll(async () => (await focus(page)).nom).toBe('Modifier');
    const actions = await id(page, 'fiche-detail').locator('.zelvar-fiche-actions button').allInnerTexts();
    expect(actions.at(-1)).toBe('Supprimer');
    await page.keyboard.press('Escape');
    await id(page, 'fiche-detail').waitFor({ state: 'detached' });
    await expect.poll(() => focus(page)).toEqual({ nom: 'Ouvrir', ligne: idLigne });
    expect(erreurs).toEqual([]);
  });

  it('a dialog closed by Escape gives the focus back to what opened it: the sheet\'s "Supprimer", a phone row\'s "⋮"', async () => {
    const { page, erreurs } = await avecExemples();
    await id(page, 'nav-module3').click();
    await id(page, 'ligne-fiche').first().getByRole('button', { name: 'Ouvrir' }).click();
    await id(page, 'fiche-supprimer').focus();
    await page.keyboard.press('Enter');
    const confirmation = page.getByRole('dialog');
    await confirmation.waitFor();
    await page.keyboard.press('Escape');
    await confirmation.waitFor({ state: 'detached' });
    await expect.poll(async () => (await focus(page)).nom).toBe('fiche-supprimer');

    await page.keyboard.press('Escape');
    await id(page, 'fiche-detail').waitFor({ state: 'detached' });
    await page.setViewportSize({ width: 390, height: 844 });
    const ligne = id(page, 'ligne-fiche').nth(1);
    await ligne.getByRole('button', { name: 'Actions' }).focus();
    await page.keyboard.press('Enter');
    const feuille = page.getByRole('dialog', { name: /^Actions — / });
    await feuille.waitFor();
    await page.keyboard.press('Escape');
    await feuille.waitFor({ state: 'detached' });
    await expect.poll(() => focus(page)).toEqual({ nom: 'Actions', ligne: await ligne.getAttribute('data-id') });
    expect(erreurs).toEqual([]);
  });

  it('after saving a new record the focus is on its row; a form left by Escape gives it back to "+"', async () => {
    const { page, erreurs } = await avecExemples();
    await id(page, 'nav-module5').click();
    await id(page, 'ligne-fiche').first().waitFor();
    const plus = page.getByRole('button', { name: 'Ajouter Opération caisse' });
    await plus.focus();
    await page.keyboard.press('Enter');
    await id(page, 'formulaire-fiche').waitFor();
    await page.keyboard.press('Escape');
    await id(page, 'formulaire-fiche').waitFor({ state: 'detached' });
    await expect.poll(async () => (await focus(page)).nom).toBe('Ajouter Opération caisse');

    await page.keyboard.press('Enter');
    await id(page, 'champ-libelle_operation').fill('Achat de sacs');
    await id(page, 'champ-montant_sortie').fill('1200');
    await id(page, 'champ-montant_sortie').press('Enter');
    await expect.poll(() => page.getByText('Enregistrement créé avec succès.').count()).toBe(1);
    const ligne = id(page, 'ligne-fiche').filter({ hasText: 'Achat de sacs' });
    await expect.poll(async () => (await focus(page)).ligne).toBe(await ligne.getAttribute('data-id'));
    expect(erreurs).toEqual([]);
  });

  it('the set-up\'s PIN message does not stay on step 2; the lock screen waits in the PIN field', async () => {
    const { page } = await banc.ouvrir();
    await id(page, 'champ-pin').fill('12345');
    await id(page, 'bouton-creer-proprietaire').click();
    await expect.poll(() => id(page, 'erreur-installation').innerText()).toBe('Le code PIN doit comporter exactement 6 chiffres.');
    await id(page, 'bouton-etape-structure').click();
    await id(page, 'champ-nom-structure').waitFor();
    await expect.poll(() => id(page, 'erreur-installation').innerText()).toBe('');
    // Refused again from step 2: the message shows there too.
    await id(page, 'bouton-creer-proprietaire').click();
    await expect.poll(() => id(page, 'erreur-installation').innerText()).toBe('Le code PIN doit comporter exactement 6 chiffres.');
    await id(page, 'bouton-etape-precedente').click();
    await id(page, 'champ-pin').fill('135790');
    await id(page, 'bouton-creer-proprietaire').click();
    await id(page, 'accueil').waitFor();

    await id(page, 'bouton-verrouiller').click();
    await id(page, 'ecran-connexion').waitFor();
    await expect.poll(async () => (await focus(page)).nom).toBe('login-pin');
    await page.reload();
    await id(page, 'ecran-connexion').waitFor();
    await expect.poll(async () => (await focus(page)).nom).toBe('login-pin');
  });
});

import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { bancNavigateur, id } from './outils-shell';

// The one dialog of the page, on the platform's modal dialog: where the keyboard goes, what a
// press beside it does, and that the page behind it cannot be reached.
const { nouvelleInstallation } = bancNavigateur();

/** The focused element: its test id, or its text, and whether it lies in the open dialog. */
const focus = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    const dialogue = document.querySelector('dialog[open]');
    return {
      nom: !el || el === document.body ? 'BODY' : (el.dataset.testid ?? el.textContent?.trim() ?? el.tagName),
      dedans: !!dialogue && !!el && dialogue.contains(el),
    };
  });

async function parametres(largeur: number) {
  const { page, erreurs } = await nouvelleInstallation({ largeur, hauteur: 800 });
  // Below 640 px the settings are in the "Plus" drawer.
  if (largeur < 640) {
    await id(page, 'btn-nav-plus').click();
    await id(page, 'drawer-plus').getByRole('button', { name: 'Paramètres' }).click();
  } else await id(page, 'bouton-parametres').click();
  await id(page, 'ecran-parametres').waitFor();
  return { page, erreurs };
}

/** A press on the backdrop, in the window's top left corner, away from any dialog box. */
const presserFond = (page: Page) => page.mouse.click(4, 4);

describe('the one dialog', () => {
  it('takes the focus in, keeps Tab inside, gives it back to the control that opened it; a press beside it closes it', async () => {
    const { page, erreurs } = await parametres(1280);
    const ouvreur = id(page, 'btn-effacer-exemples');
    await ouvreur.click();
    const dialogue = id(page, 'dialogue-effacer-exemples');
    await dialogue.waitFor();
    await expect.poll(async () => (await focus(page)).nom).toBe('Annuler');
    // The page behind is inert: every Tab lands in the dialog, or on the window itself between rounds.
    const tour: { nom: string; dedans: boolean }[] = [];
    for (let i = 0; i < 6; i++) {
      await page.keyboard.press('Tab');
      tour.push(await focus(page));
    }
    expect(tour.filter((f) => !f.dedans && f.nom !== 'BODY')).toEqual([]);
    expect(tour.filter((f) => f.dedans).map((f) => f.nom)).toContain('confirmer-effacer-exemples');
    await page.keyboard.press('Escape');
    await dialogue.waitFor({ state: 'detached' });
    await expect.poll(async () => (await focus(page)).nom).toBe('btn-effacer-exemples');
    await id(page, 'ecran-parametres').waitFor();

    await ouvreur.click();
    await dialogue.waitFor();
    await presserFond(page);
    await dialogue.waitFor({ state: 'detached' });
    await expect.poll(async () => (await focus(page)).nom).toBe('btn-effacer-exemples');
    expect(erreurs).toEqual([]);
  });

  it('the backup dialog ignores a press beside it and a field\'s Escape, however often; the page behind stays out of reach', async () => {
    const { page, erreurs } = await parametres(390);
    const theme = await page.evaluate(() => document.documentElement.dataset.theme);
    await id(page, 'btn-exporter-sauvegarde').click();
    const dialogue = id(page, 'modal-sauvegarde');
    await dialogue.waitFor();
    await expect.poll(async () => (await focus(page)).nom).toBe('input-phrase-sauvegarde');
    await presserFond(page);
    // Escape in the passphrase field belongs to the field; twice in a row the platform would close the dialog by itself.
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await expect.poll(() => page.evaluate(() => (document.querySelector('[data-testid=modal-sauvegarde]') as HTMLDialogElement | null)?.open)).toBe(true);
    await expect(dialogue.isVisible()).resolves.toBe(true);
    // Where the menu button is drawn, the press meets the backdrop, not the button.
    const menu = await id(page, 'bouton-menu-mobile').boundingBox();
    await page.mouse.click(menu!.x + menu!.width / 2, menu!.y + menu!.height / 2);
    await expect(id(page, 'drawer-modules').count()).resolves.toBe(0);
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe(theme);
    await dialogue.getByRole('button', { name: 'Annuler' }).click();
    await dialogue.waitFor({ state: 'detached' });
    await expect.poll(async () => (await focus(page)).nom).toBe('btn-exporter-sauvegarde');
    expect(erreurs).toEqual([]);
  });

  it('the protection question opens on its safe choice, and back closes what was opened last first', async () => {
    const { page, erreurs } = await nouvelleInstallation({ largeur: 800, hauteur: 700 });
    await id(page, 'nav-module1').first().click();
    await page.getByRole('button', { name: 'Ajouter Article quincaillerie' }).click();
    await id(page, 'champ-designation').fill('Tôle ondulée');
    // Over the unsaved form, the modules drawer, then a move to another module: the question.
    await id(page, 'bouton-menu-mobile').click();
    await id(page, 'drawer-modules').getByRole('button', { name: /Ventes/ }).first().click();
    const question = id(page, 'modal-protection-nav');
    await question.waitFor();
    await expect.poll(async () => (await focus(page)).nom).toBe('Continuer la saisie');
    await page.keyboard.press('Escape');
    await question.waitFor({ state: 'detached' });
    await expect(id(page, 'champ-designation').inputValue()).resolves.toBe('Tôle ondulée');
    // The form itself is next: it asks before its input is lost.
    await page.keyboard.press('Escape');
    await page.getByRole('dialog', { name: 'Modifications non enregistrées' }).waitFor();
    await page.keyboard.press('Escape');
    await page.getByRole('dialog', { name: 'Modifications non enregistrées' }).waitFor({ state: 'detached' });
    await expect(id(page, 'champ-designation').inputValue()).resolves.toBe('Tôle ondulée');
    expect(erreurs).toEqual([]);
  });
});

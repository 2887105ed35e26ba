import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { bancNavigateur, id } from './outils-shell';

/** Amounts and dates as a shopkeeper types them into a form, in the real browser's text boxes. */
const banc = bancNavigateur();

const champ = (page: Page, cle: string) => id(page, `champ-${cle}`);

describe('typed amounts, numbers and dates', () => {
  it('reads "5000,00" as 5 000, refuses text that spells no amount with the field\'s message, completes 4/1/2027', async () => {
    const { page, erreurs } = await banc.nouvelleInstallation();
    await id(page, 'acces-module1').click();
    await page.getByRole('button', { name: 'Ajouter Article quincaillerie' }).click();
    await champ(page, 'designation').fill('Ciment CPJ 42.5');
    await champ(page, 'prix_achat').pressSequentially('5000,00');
    await champ(page, 'prix_unitaire').click();
    // After leaving the box, the stored value: 5 000, not 500 000.
    await expect.poll(() => champ(page, 'prix_achat').inputValue()).toBe('5\u202F000');
    await champ(page, 'prix_unitaire').pressSequentially('cinq mille');
    await expect.poll(() => id(page, 'erreur-prix_unitaire').innerText()).toBe("« cinq mille » n'est pas un montant.");
    await id(page, 'enregistrer-fiche').click();
    await expect.poll(() => id(page, 'erreur-prix_unitaire').innerText()).toBe("« cinq mille » n'est pas un montant.");
    await expect(id(page, 'formulaire-fiche').count()).resolves.toBe(1);
    await champ(page, 'prix_unitaire').fill('6200');
    await champ(page, 'prix_unitaire').fill('1 000 000 000 000');
    await expect.poll(() => id(page, 'erreur-prix_unitaire').innerText()).toBe('Nombre trop grand : au plus ±999\u00A0999\u00A0999\u00A0999.');
    await champ(page, 'prix_unitaire').fill('6200');
    await id(page, 'enregistrer-fiche').click();
    await expect.poll(() => id(page, 'message-espace').locator('span').innerText()).toBe('Enregistrement créé avec succès.');
    // The computed margin is an amount in the list.
    await expect.poll(() => id(page, 'ligne-fiche').first().innerText()).toContain('1\u00A0200 FCFA');

    await id(page, 'nav-module2').first().click();
    await page.getByRole('button', { name: /^Ajouter / }).click();
    await champ(page, 'date_vente').fill('');
    await champ(page, 'date_vente').pressSequentially('4/1/2027');
    await expect.poll(() => champ(page, 'date_vente').inputValue()).toBe('04/01/2027');
    expect(erreurs).toEqual([]);
  });
});

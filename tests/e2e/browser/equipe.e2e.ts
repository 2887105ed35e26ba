import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { bancNavigateur, id } from './outils-shell';

const banc = bancNavigateur();
const dossier = mkdtempSync(join(tmpdir(), 'ferrolia-equipe-chromium-'));

afterAll(() => {
  rmSync(dossier, { recursive: true, force: true });
});

async function equipe(largeur = 1280): Promise<Page> {
  const { page } = await banc.nouvelleInstallation({ largeur });
  if (largeur >= 640) await id(page, 'nav-equipe').click();
  else {
    await id(page, 'btn-nav-plus').click();
    await page.getByText('Équipe & Wi-Fi', { exact: true }).click();
  }
  await id(page, 'ecran-equipe').waitFor();
  return page;
}

async function remplirCollaborateur(page: Page, nom: string, identifiant: string, pin = '123456') {
  await id(page, 'collab-nom').fill(nom);
  await id(page, 'collab-id').fill(identifiant);
  await id(page, 'collab-mdp').fill('initial1');
  await id(page, 'collab-pin').fill(pin);
  await id(page, 'btn-creer-collab').click();
}

describe('team screen in a browser (no host)', () => {
  it('the switch only explains; a collaborator gets a link to the page itself and a QR code that reads back as it', async () => {
    const page = await equipe();
    await id(page, 'btn-toggle-wifi').click();
    await expect.poll(() => id(page, 'message-equipe').innerText()).toMatch(/^Le serveur Wi-Fi local intégré s'exécute nativement/);
    await expect.poll(() => id(page, 'badge-serveur-wifi').innerText()).toBe('Serveur Wi-Fi arrêté');

    await remplirCollaborateur(page, 'Awa Ndinga', 'caisse1', '246810');
    const code = await id(page, 'code-invitation-genere').innerText({ timeout: 30_000 });
    const lien = await id(page, 'lien-invitation-genere').innerText();
    expect(lien).toBe(`${new URL(banc.url).origin}/rejoindre-equipe?invite=${code}`);

    const qr = id(page, 'qr-invitation-wifi');
    await expect.poll(() => qr.boundingBox()).toMatchObject({ width: 176, height: 176 });
    await expect.poll(() => qr.getAttribute('alt')).toBe(`QR Code invitation ${code}`);
    const fichier = join(dossier, 'qr.png');
    writeFileSync(fichier, await qr.screenshot());
    expect(execFileSync('zbarimg', ['--raw', '-q', fichier]).toString('utf8').trim()).toBe(lien);

    // Creating the same identifier again, in another letter case, is refused and keeps the fields.
    await remplirCollaborateur(page, 'Autre', 'Caisse1', '111111');
    await expect.poll(() => id(page, 'message-equipe').innerText()).toBe('Cet identifiant existe déjà sur cet appareil.');
    await expect.poll(() => id(page, 'collab-id').inputValue()).toBe('Caisse1');
  }, 90_000);

  it('copying says so only once the clipboard holds the text', async () => {
    const page = await equipe();
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(banc.url).origin });
    await remplirCollaborateur(page, 'Jo', 'jo');
    const lien = await id(page, 'lien-invitation-genere').innerText({ timeout: 30_000 });
    await page.getByRole('button', { name: 'Copier le lien' }).click();
    await expect.poll(() => id(page, 'message-equipe').innerText()).toBe("Lien d'invitation exact copié dans le presse-papiers.");
    await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toBe(lien);
  }, 90_000);

  it.each([390, 800, 1280])('no horizontal overflow at %i px with an invitation shown, in both themes', async (largeur) => {
    const page = await equipe(largeur);
    await remplirCollaborateur(page, 'Collaborateur au nom assez long pour tester', `c${largeur}`);
    await id(page, 'bloc-invitation').waitFor({ timeout: 30_000 });
    for (const theme of ['clair', 'sombre']) {
      await page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
      const debord = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      expect(debord, `${largeur} ${theme}`).toBeLessThanOrEqual(0);
      await page.screenshot({ path: join(tmpdir(), `ferrolia-equipe-${largeur}-${theme}.png`), fullPage: true });
    }
  }, 90_000);
});

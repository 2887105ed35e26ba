import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { lancerChromium, nouvellePage } from '../support/navigateur';
import { servirDist, type ServeurStatique } from '../support/serveur';
import { compteCollaborateur, ecrireCompte, id, installer, lireTable } from './outils-shell';

let serveur: ServeurStatique;
let navigateur: Browser;
const contextes: BrowserContext[] = [];
/** Script errors of every page opened by the current test: none is expected. */
const erreursPage: string[] = [];

beforeAll(async () => {
  serveur = await servirDist();
  navigateur = await lancerChromium();
});
afterEach(() => {
  expect(erreursPage).toEqual([]);
  erreursPage.length = 0;
});
afterAll(async () => {
  for (const c of contextes) await c.close().catch(() => undefined);
  await navigateur?.close();
  await serveur?.fermer();
});

async function ouvrir(options?: Parameters<typeof nouvellePage>[1]): Promise<Page> {
  const { contexte, page } = await nouvellePage(navigateur, options);
  contextes.push(contexte);
  contexte.on('page', (autre) => autre.on('pageerror', (e) => erreursPage.push(String(e))));
  page.on('pageerror', (e) => erreursPage.push(String(e)));
  await page.goto(serveur.url);
  return page;
}

async function deverrouiller(page: Page, identifiant: string | null, pin: string) {
  if (identifiant !== null) {
    const champ = id(page, 'login-identifiant');
    if ((await champ.evaluate((e) => e.tagName)) === 'SELECT') await champ.selectOption(identifiant);
    else await champ.fill(identifiant);
  }
  await id(page, 'login-pin').fill(pin);
  await id(page, 'bouton-deverrouiller').click();
}

const badges = (page: Page) =>
  Promise.all(['module1', 'module2', 'module3', 'module4', 'module5'].map((m) => id(page, `badge-${m}`).innerText()));

describe('first run on a new installation', () => {
  it('creates the owner, shows an empty home, loads the 16 examples, locks and unlocks', async () => {
    const page = await ouvrir();
    await expect.poll(() => id(page, 'titre-app-header').innerText()).toBe('ZELVAR Ferrolia');
    await expect.poll(() => id(page, 'champ-identifiant').inputValue()).toBe('proprietaire');
    await installer(page, 'Patron', '482913');

    await expect.poll(() => id(page, 'kpi-total-fiches').innerText()).toBe('0');
    await expect.poll(() => page.locator('[data-testid=accueil] h2').innerText()).toBe('Tableau de bord — Mon Entreprise');
    await expect.poll(() => id(page, 'accueil').innerText()).toContain('Session : Patron (Propriétaire)');
    await id(page, 'charger-exemples-accueil').click();
    await page.waitForFunction(() => document.querySelector('[data-testid=kpi-total-fiches]')?.textContent === '16');
    await expect.poll(() => badges(page)).toEqual(['4', '3', '3', '3', '3']);
    await expect.poll(() => id(page, 'charger-exemples-accueil').count()).toBe(0);

    const journal = await lireTable(page, 'journal');
    expect(journal.map((e) => e.action).sort()).toEqual(['GENERATION_EXEMPLES', 'INITIALISATION']);
    const [compte] = await lireTable(page, 'comptes');
    expect(JSON.stringify(compte)).not.toContain('482913');

    await id(page, 'bouton-verrouiller').click();
    await id(page, 'ecran-connexion').waitFor();
    await expect.poll(() => id(page, 'raison-verrouillage').innerText()).toBe('Session verrouillée manuellement.');
    await expect.poll(() => id(page, 'login-identifiant').inputValue()).toBe('Patron');

    await deverrouiller(page, null, '482914');
    await expect.poll(() => id(page, 'erreur-connexion').innerText()).toBe('Code PIN incorrect. Veuillez réessayer.');
    await expect.poll(() => id(page, 'login-pin').inputValue()).toBe('');
    await expect.poll(() => id(page, 'login-identifiant').inputValue()).toBe('Patron');
    await expect.poll(() => id(page, 'etat-pin').innerText()).toBe('Saisissez vos 6 chiffres');

    await id(page, 'login-pin').pressSequentially('482');
    await expect.poll(() => id(page, 'erreur-connexion').innerText()).toBe('');
    await expect.poll(() => id(page, 'etat-pin').innerText()).toBe('3 / 6 chiffres saisis');
    await expect.poll(() => page.locator('.zelvar-point-pin.rempli').count()).toBe(3);
    await id(page, 'login-pin').pressSequentially('913');
    await expect.poll(() => id(page, 'etat-pin').innerText()).toBe('PIN complet — prêt à déverrouiller');
    await id(page, 'bouton-deverrouiller').click();
    await id(page, 'accueil').waitFor();
    await expect.poll(() => id(page, 'kpi-total-fiches').innerText()).toBe('16');
  });

  it('keeps the session over a reload, and asks for the PIN in a new window with the data kept', async () => {
    const page = await ouvrir();
    await installer(page, 'gerant', '135790');
    await id(page, 'charger-exemples-accueil').click();
    await page.waitForFunction(() => document.querySelector('[data-testid=kpi-total-fiches]')?.textContent === '16');

    await page.reload();
    await id(page, 'accueil').waitFor();
    await expect.poll(() => id(page, 'kpi-total-fiches').innerText()).toBe('16');

    // A new window of the same installation has its own (empty) session storage.
    const autre = await page.context().newPage();
    await autre.goto(serveur.url);
    await id(autre, 'ecran-connexion').waitFor();
    await expect.poll(() => id(autre, 'raison-verrouillage').innerText()).toBe(
      'Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.',
    );
    await deverrouiller(autre, 'GERANT', '135790');
    await id(autre, 'accueil').waitFor();
    await expect.poll(() => id(autre, 'kpi-total-fiches').innerText()).toBe('16');
  });
});

describe('set-up entries', () => {
  it('drops letters from the PIN, refuses 5 digits from step 2, and creates nothing when refused', async () => {
    const page = await ouvrir();
    await id(page, 'champ-pin').pressSequentially('12a3b45');
    await expect.poll(() => id(page, 'champ-pin').inputValue()).toBe('12345');
    await id(page, 'champ-pays').selectOption('CD');
    await page.getByRole('button', { name: 'Configurer ma structure' }).click();
    await id(page, 'champ-nom-structure').fill('Quincaillerie du Fleuve');
    await id(page, 'bouton-creer-proprietaire').click();
    await expect.poll(() => id(page, 'erreur-installation').innerText()).toBe(
      'Le code PIN doit comporter exactement 6 chiffres.',
    );
    await expect.poll(() => lireTable(page, 'comptes')).toEqual([]);

    // The draft survives a restart at the same step, without the PIN.
    await page.reload();
    await expect.poll(() => id(page, 'champ-nom-structure').inputValue()).toBe('Quincaillerie du Fleuve');
    await page.getByRole('button', { name: 'Précédent' }).click();
    await expect.poll(() => id(page, 'champ-pin').inputValue()).toBe('');
    await expect.poll(() => id(page, 'champ-pays').inputValue()).toBe('CD');
    await expect.poll(() => page.evaluate(() => localStorage.getItem('zelvar-assistant-draft-v1'))).not.toContain('12345');

    await id(page, 'champ-identifiant').fill('   ');
    await id(page, 'champ-pin').fill('123456');
    await id(page, 'bouton-creer-proprietaire').click();
    await expect.poll(() => id(page, 'erreur-installation').innerText()).toBe("L'identifiant Propriétaire est obligatoire.");
    await expect.poll(() => lireTable(page, 'comptes')).toEqual([]);

    await installer(page, '  Mama Nzinga ', '123456');
    await expect.poll(() => id(page, 'accueil').innerText()).toContain(
      'République démocratique du Congo · CDF · Session : Mama Nzinga (Propriétaire)',
    );
    const [compte] = await lireTable(page, 'comptes');
    expect(compte).toMatchObject({ identifiant: 'Mama Nzinga', role: 'proprietaire', actif: true });
    const [profil] = await lireTable(page, 'parametres');
    expect(profil).toMatchObject({
      cle: 'structure',
      valeur: { nomOrganisme: 'Quincaillerie du Fleuve', devise: 'CDF', mentionsDroite: 'République démocratique du Congo\nDevise : CDF (CDF)' },
    });
    await expect.poll(() => page.evaluate(() => localStorage.getItem('zelvar-assistant-draft-v1'))).toBeNull();
  });
});

describe('accounts on the lock screen', () => {
  it('gives each refusal its message, lets a reader in without the examples button', async () => {
    const page = await ouvrir();
    await installer(page, 'patron', '111111');
    await ecrireCompte(page, compteCollaborateur('lecture', '222222', 'lecteur'));
    await ecrireCompte(page, compteCollaborateur('ancien', '333333', 'operateur', false));
    await id(page, 'bouton-verrouiller').click();
    await id(page, 'ecran-connexion').waitFor();

    // Two active accounts: the account field becomes a list of the active ones.
    await expect
      .poll(async () => (await id(page, 'login-identifiant').locator('option').allInnerTexts()).sort())
      .toEqual(['Compte lecture (lecture)', 'patron (patron)']);

    await deverrouiller(page, 'lecture', '22222');
    await expect.poll(() => id(page, 'erreur-connexion').innerText()).toBe('Saisissez votre code PIN personnel à 6 chiffres.');
    await deverrouiller(page, 'lecture', '222222');
    await id(page, 'accueil').waitFor();
    await expect.poll(() => id(page, 'accueil').innerText()).toContain('Session : Compte lecture (Lecteur)');
    await expect.poll(() => id(page, 'kpi-total-fiches').innerText()).toBe('0');
    await expect.poll(() => id(page, 'charger-exemples-accueil').count()).toBe(0);
  });

  it('answers unknown and revoked identifiers typed into the single-account field', async () => {
    const page = await ouvrir();
    await installer(page, 'Seul', '444444');
    await ecrireCompte(page, compteCollaborateur('parti', '555555', 'gestionnaire', false));
    await id(page, 'bouton-verrouiller').click();
    await id(page, 'ecran-connexion').waitFor();
    const cas: [string, string, string][] = [
      ['', '444444', 'Sélectionnez ou saisissez votre identifiant.'],
      ['inconnu', '444444', 'Identifiant introuvable sur cet appareil.'],
      ['PARTI', '555555', 'Ce compte a été révoqué par le Propriétaire.'],
    ];
    for (const [identifiant, pin, message] of cas) {
      await deverrouiller(page, identifiant, pin);
      await expect.poll(() => id(page, 'erreur-connexion').innerText()).toBe(message);
    }
    // Many wrong PINs in a row: each one answered, the right one still accepted at once.
    for (let i = 0; i < 5; i++) {
      await deverrouiller(page, 'seul', `00000${i}`);
      await expect.poll(() => id(page, 'erreur-connexion').innerText()).toBe('Code PIN incorrect. Veuillez réessayer.');
    }
    await deverrouiller(page, 'sEuL', '444444');
    await id(page, 'accueil').waitFor();
  });

  it('shows the busy state while the digest is computed', async () => {
    const page = await ouvrir();
    await installer(page, 'patron', '666666');
    await id(page, 'bouton-verrouiller').click();
    await id(page, 'login-pin').fill('666666');
    await id(page, 'bouton-deverrouiller').click();
    await page.waitForFunction(() => {
      const b = document.querySelector<HTMLButtonElement>('[data-testid=bouton-deverrouiller]');
      return b === null || (b.disabled && b.textContent === 'Vérification...');
    });
    await id(page, 'accueil').waitFor();
  });

  it('locks by itself after 15 minutes without activity, counted from the opening of the session', async () => {
    const { contexte, page } = await nouvellePage(navigateur);
    contextes.push(contexte);
    await page.clock.install();
    await page.goto(serveur.url);
    // A long set-up does not count against the new session.
    await id(page, 'champ-identifiant').waitFor();
    await page.clock.fastForward('20:00');
    await installer(page, 'patron', '777777');
    await page.clock.fastForward('00:30');
    await expect.poll(() => id(page, 'accueil').count()).toBe(1);
    await page.clock.fastForward('14:00');
    await page.keyboard.press('Shift');
    await page.clock.fastForward('14:00');
    await expect.poll(() => id(page, 'accueil').count()).toBe(1);
    await page.clock.fastForward('01:15');
    await id(page, 'ecran-connexion').waitFor();
    await expect.poll(() => id(page, 'raison-verrouillage').innerText()).toBe(
      "Verrouillage automatique après 15 minutes d'inactivité.",
    );
  });
});

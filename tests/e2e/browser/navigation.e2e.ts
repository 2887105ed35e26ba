import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { ajouterCollaborateur, bancNavigateur, deverrouiller, ecranVisible, id, installer } from './outils-shell';

const banc = bancNavigateur();
const nouvelleInstallation = banc.nouvelleInstallation;

const retourNavigateur = (page: Page) => page.evaluate(() => history.back());

describe('back stack at 1280 × 800', () => {
  it('home → module 2 → settings → back → module 2 → back → home → back does nothing; the browser back and Escape raise it', async () => {
    const { page, erreurs } = await nouvelleInstallation();
    await id(page, 'nav-module2').click();
    await expect.poll(() => ecranVisible(page)).toBe('module:nav-module2');
    await id(page, 'bouton-parametres').click();
    await expect.poll(() => ecranVisible(page)).toBe('parametres');
    await retourNavigateur(page);
    await id(page, 'espace-module').waitFor();
    await expect.poll(() => ecranVisible(page)).toBe('module:nav-module2');
    await page.keyboard.press('Escape');
    await id(page, 'accueil').waitFor();
    await page.keyboard.press('Escape');
    await retourNavigateur(page);
    await expect.poll(() => ecranVisible(page)).toBe('accueil');
    // The page is still ours after the platform back at the root.
    expect(page.url()).toBe(banc.url);
    expect(erreurs).toEqual([]);
  });

  it('going home from a menu empties the stack; opening the same module twice pushes nothing', async () => {
    const { page } = await nouvelleInstallation();
    await id(page, 'nav-module1').click();
    await id(page, 'nav-module3').click();
    await id(page, 'nav-accueil').click();
    await page.keyboard.press('Escape');
    await expect.poll(() => ecranVisible(page)).toBe('accueil');

    await id(page, 'nav-module4').click();
    await id(page, 'nav-module4').click();
    await page.keyboard.press('Escape');
    await expect.poll(() => ecranVisible(page)).toBe('accueil');
  });

  it('the side bar collapses and comes back; the header back button exists only between 640 and 1023 px', async () => {
    const { page } = await nouvelleInstallation();
    await id(page, 'nav-module1').click();
    await expect.poll(() => id(page, 'btn-retour-header').count()).toBe(0);
    await page.getByRole('button', { name: 'Masquer menu' }).click();
    await expect.poll(() => page.getByRole('navigation', { name: 'Navigation principale' }).count()).toBe(0);
    await page.getByRole('button', { name: 'Afficher menu' }).click();
    await expect.poll(() => page.getByRole('navigation', { name: 'Navigation principale' }).evaluate((e) => e.getBoundingClientRect().width)).toBe(248);
    await page.setViewportSize({ width: 800, height: 600 });
    await id(page, 'btn-retour-header').waitFor();
    await expect.poll(() => page.getByRole('navigation', { name: 'Navigation principale' }).evaluate((e) => e.getBoundingClientRect().width)).toBe(80);
    await expect.poll(() => id(page, 'nav-module1').innerText()).toBe('Catalogue & Tarifs');
    await id(page, 'btn-retour-header').click();
    await expect.poll(() => ecranVisible(page)).toBe('accueil');
    await expect.poll(() => id(page, 'btn-retour-header').count()).toBe(0);
  });
});

describe('protection of unsaved input', () => {
  it('asks before leaving a modified form; "Continuer la saisie" keeps it, "Quitter sans enregistrer" opens the other module', async () => {
    const { page } = await nouvelleInstallation();
    await id(page, 'nav-module1').click();
    await page.getByRole('button', { name: 'Ajouter Article quincaillerie' }).click();
    await id(page, 'champ-designation').fill('Brouette renforcée');
    await id(page, 'nav-module2').click();
    const dialogue = id(page, 'modal-protection-nav');
    await expect.poll(() => dialogue.getByRole('heading').innerText()).toBe('Modifications non enregistrées');
    await dialogue.getByRole('button', { name: 'Continuer la saisie' }).click();
    await expect.poll(() => dialogue.count()).toBe(0);
    await expect.poll(() => id(page, 'champ-designation').inputValue()).toBe('Brouette renforcée');

    // The back event closes the dialog first, and the form stays.
    await id(page, 'nav-accueil').click();
    await dialogue.waitFor();
    await page.keyboard.press('Escape');
    await expect.poll(() => dialogue.count()).toBe(0);
    await expect.poll(() => id(page, 'champ-designation').inputValue()).toBe('Brouette renforcée');

    await id(page, 'nav-module2').click();
    await dialogue.getByRole('button', { name: 'Quitter sans enregistrer' }).click();
    await expect.poll(() => ecranVisible(page)).toBe('module:nav-module2');
    await expect.poll(() => id(page, 'champ-designation').count()).toBe(0);
  });

  it('back with a form open goes to the workspace first', async () => {
    const { page } = await nouvelleInstallation();
    await id(page, 'nav-module3').click();
    await page.getByRole('button', { name: /^Ajouter / }).click();
    await id(page, 'formulaire-fiche').waitFor();
    await page.locator('body').click({ position: { x: 5, y: 700 } });
    await retourNavigateur(page);
    await id(page, 'formulaire-fiche').waitFor({ state: 'detached' });
    await expect.poll(() => ecranVisible(page)).toBe('module:nav-module3');
    await retourNavigateur(page);
    await id(page, 'accueil').waitFor();
  });
});

describe('roles', () => {
  it('an operator sees no settings, team or journal entry and stays where they are when asking for them', async () => {
    const { page } = await nouvelleInstallation();
    await ajouterCollaborateur(page, 'operateur1', '246810', 'operateur');
    await id(page, 'bouton-verrouiller').click();
    await deverrouiller(page, 'operateur1', '246810');
    await expect.poll(() => id(page, 'bouton-parametres').count()).toBe(0);
    await expect.poll(() => id(page, 'nav-journal').count()).toBe(0);
    await expect.poll(() => id(page, 'nav-equipe').count()).toBe(0);
    await page.setViewportSize({ width: 800, height: 600 });
    await id(page, 'bouton-menu-mobile').click();
    const tiroir = id(page, 'drawer-modules');
    await expect.poll(() => tiroir.innerText()).not.toMatch(/Paramètres|Journal|Équipe/);
    await expect.poll(() => id(page, 'drawer-parametres').count()).toBe(0);
  });

  it('a manager does not get the settings screen from any menu', async () => {
    const { page } = await nouvelleInstallation();
    await ajouterCollaborateur(page, 'gerant', '112233', 'gestionnaire');
    await id(page, 'bouton-verrouiller').click();
    await deverrouiller(page, 'gerant', '112233');
    await expect.poll(() => id(page, 'bouton-parametres').count()).toBe(0);
    await page.setViewportSize({ width: 600, height: 900 });
    await id(page, 'btn-nav-plus').click();
    await expect.poll(() => id(page, 'drawer-plus').innerText()).not.toContain('Paramètres');
    await page.keyboard.press('Escape');
    await expect.poll(() => id(page, 'drawer-plus').count()).toBe(0);
    await expect.poll(() => ecranVisible(page)).toBe('accueil');
  });
});

describe('phone layouts', () => {
  it('at 600 × 900 the bottom bar holds three modules and "Plus"; a record form hides it; back with "Plus" open only closes it', async () => {
    const { page } = await nouvelleInstallation({ largeur: 600, hauteur: 900 });
    const barre = id(page, 'barre-navigation-bas');
    await expect.poll(() => barre.locator('button').allInnerTexts()).toEqual(['Catalogue & Tarifs', 'Ventes & Devis', 'Stocks Dépôt', 'Plus']);
    await expect.poll(() => page.getByRole('navigation', { name: 'Navigation principale' }).count()).toBe(0);
    await expect.poll(() => id(page, 'bouton-theme').count()).toBe(0);

    await barre.getByRole('button', { name: 'Ventes & Devis' }).click();
    await id(page, 'espace-module').waitFor();
    await id(page, 'btn-nav-plus').click();
    await expect.poll(() => id(page, 'drawer-plus').innerText()).toContain('Achats & Livraisons');
    await retourNavigateur(page);
    await id(page, 'drawer-plus').waitFor({ state: 'detached' });
    await id(page, 'espace-module').waitFor();

    await page.getByRole('button', { name: /^Ajouter / }).first().click();
    await id(page, 'formulaire-fiche').waitFor();
    await expect.poll(() => barre.count()).toBe(0);
  });

  it('at 600 × 900 secondary screens get the contextual bar; its home button empties the stack', async () => {
    const { page } = await nouvelleInstallation({ largeur: 600, hauteur: 900 });
    await id(page, 'barre-navigation-bas').getByRole('button', { name: 'Stocks Dépôt' }).click();
    await id(page, 'bouton-menu-mobile').click();
    await id(page, 'drawer-parametres').click();
    const barre = id(page, 'barre-contextuelle-ecran');
    await expect.poll(() => barre.innerText()).toContain('Paramètres');
    await expect.poll(() => id(page, 'barre-navigation-bas').count()).toBe(0);
    await id(page, 'btn-retour-contextuel').click();
    await id(page, 'espace-module').waitFor();
    await id(page, 'bouton-menu-mobile').click();
    await id(page, 'drawer-parametres').click();
    await id(page, 'btn-accueil-contextuel').click();
    await id(page, 'accueil').waitFor();
    await retourNavigateur(page);
    await expect.poll(() => ecranVisible(page)).toBe('accueil');
  });

  it('typing in a text field on a phone marks the keyboard open and hides the bottom bar', async () => {
    const { page } = await nouvelleInstallation({ largeur: 600, hauteur: 900 });
    await id(page, 'barre-navigation-bas').getByRole('button', { name: 'Catalogue & Tarifs' }).click();
    await page.getByRole('searchbox').or(page.getByLabel(/^Rechercher/)).first().focus();
    await page.waitForFunction(() => document.documentElement.classList.contains('zelvar-kb-open'));
    await expect.poll(() => id(page, 'barre-navigation-bas').count()).toBe(0);
    await page.evaluate(() => (document.activeElement as HTMLElement).blur());
    await page.waitForFunction(() => !document.documentElement.classList.contains('zelvar-kb-open'));
    await id(page, 'barre-navigation-bas').waitFor();
  });

  it('an 800 × 400 touch window takes the phone profile with 40 px fields', async () => {
    const { page } = await nouvelleInstallation({ largeur: 800, hauteur: 400, tactile: true });
    await expect.poll(() => page.evaluate(() => document.documentElement.classList.contains('zelvar-apk-phone'))).toBe(true);
    await expect.poll(() => page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--zelvar-field-height').trim())).toBe('40px');
    // The title is fitted to one line on the phone profile (once the fitting has run).
    await expect.poll(() => id(page, 'titre-app-header').evaluate((e) => e.scrollWidth > e.clientWidth + 0.5)).toBe(false);
    const titre = await id(page, 'titre-app-header').evaluate((e) => ({ taille: parseFloat(e.style.fontSize), deborde: e.scrollWidth > e.clientWidth + 0.5 }));
    expect(titre.taille).toBeGreaterThanOrEqual(10);
    expect(titre.taille).toBeLessThanOrEqual(16.5);
    expect(titre.deborde).toBe(false);
  });
});

describe('theme per account', () => {
  it('each account gets back its own theme after a restart; an account that never chose one gets the last one used', async () => {
    const { contexte, page } = await banc.ouvrir();
    await installer(page, 'patron', '135790');
    await ajouterCollaborateur(page, 'caissier', '864209', 'operateur');
    const theme = () => page.evaluate(() => document.documentElement.getAttribute('data-theme'));
    await expect.poll(() => theme()).toBe('clair');
    await id(page, 'bouton-theme').click();
    await expect.poll(() => theme()).toBe('sombre');

    await id(page, 'bouton-verrouiller').click();
    await deverrouiller(page, 'caissier', '864209');
    await expect.poll(() => theme()).toBe('sombre');
    await page.setViewportSize({ width: 800, height: 600 });
    await id(page, 'bouton-menu-mobile').click();
    await id(page, 'drawer-theme').click();
    await expect.poll(() => id(page, 'drawer-modules').count()).toBe(0);
    const themeCaissier = await theme();
    expect(themeCaissier).toBe('clair');

    // A restart: a new window of the same installation (local storage kept, session storage gone).
    const seconde = await contexte.newPage();
    await seconde.goto(banc.url);
    await seconde.evaluate(() => sessionStorage.clear());
    await seconde.reload();
    await deverrouiller(seconde, 'patron', '135790');
    await expect.poll(() => seconde.evaluate(() => document.documentElement.getAttribute('data-theme'))).toBe('sombre');
    await seconde.getByTestId('bouton-verrouiller').click();
    await deverrouiller(seconde, 'caissier', '864209');
    await expect.poll(() => seconde.evaluate(() => document.documentElement.getAttribute('data-theme'))).toBe(themeCaissier);
  });
});

describe('training mode', () => {
  it('"S\'entraîner sur ce formulaire" shows the banner; "Revenir au mode opérationnel" ends it', async () => {
    const { page } = await nouvelleInstallation();
    await id(page, 'nav-module5').click();
    await page.getByRole('button', { name: /^Ajouter / }).click();
    await page.getByRole('button', { name: "S'entraîner sur ce formulaire" }).click();
    const bandeau = page.getByText('Mode formation — Données fictives isolées');
    await bandeau.waitFor();
    await expect.poll(() => ecranVisible(page)).toBe('module:nav-module5');
    await page.getByRole('button', { name: 'Revenir au mode opérationnel' }).click();
    await bandeau.waitFor({ state: 'detached' });
  });
});

describe('printing', () => {
  it('prints the screen without header, side bar, bottom or contextual bar', async () => {
    const { page } = await nouvelleInstallation();
    await page.emulateMedia({ media: 'print' });
    const visibles = await page.evaluate(() =>
      ['.zelvar-entete', '.zelvar-barre-laterale', '.zelvar-principal'].map((s) => {
        const e = document.querySelector(s);
        return e ? getComputedStyle(e).display !== 'none' : null;
      }),
    );
    expect(visibles).toEqual([false, false, true]);
  });
});

describe('home quick access', () => {
  it.each([800, 1280, 400])('at %i px every module count badge stays inside its card', async (largeur) => {
    const { page } = await nouvelleInstallation({ largeur, hauteur: 900 });
    const debordements = await page.locator('.zelvar-bouton-module').evaluateAll((cartes) =>
      cartes.flatMap((carte) => {
        const c = carte.getBoundingClientRect();
        const b = carte.querySelector('.zelvar-badge-gris')!.getBoundingClientRect();
        return b.left >= c.left && b.right <= c.right && b.top >= c.top && b.bottom <= c.bottom
          ? []
          : [`${carte.getAttribute('data-testid')}: badge ${Math.round(b.left)}–${Math.round(b.right)}, carte ${Math.round(c.left)}–${Math.round(c.right)}`];
      }),
    );
    expect(debordements).toEqual([]);
  });
});

import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { nouvellePage } from '../support/navigateur';
import { bancNavigateur, dossierCaptures, id, installer, LARGEURS_REFERENCE } from './outils-shell';
import { defautsListeLarge } from './listes';
import { analyserLisibilite } from './lisibilite';

/**
 * Every first screen at the three reference widths in both themes: no sideways page scrolling and
 * no text below its contrast threshold. With FERROLIA_CAPTURES set to a folder, a screenshot of
 * each screen is written there for a person to look at.
 */
const banc = bancNavigateur();
const captures = dossierCaptures();

const MODULES = ['module1', 'module2', 'module3', 'module4', 'module5'];

async function allerAccueil(page: Page) {
  await page.reload();
  await id(page, 'accueil').waitFor();
}

async function ouvrirParametres(page: Page) {
  await allerAccueil(page);
  const bouton = id(page, 'bouton-parametres');
  if (await bouton.isVisible()) await bouton.click();
  else {
    await id(page, 'bouton-menu-mobile').click();
    await id(page, 'drawer-parametres').click();
  }
  await id(page, 'ecran-parametres').waitFor();
}

describe.each(LARGEURS_REFERENCE)('at %i × %i', (largeur, hauteur) => {
  it.each(['clair', 'sombre'])(
    'the %s theme: set-up, home, every module list, sheet and form, settings and lock screen are legible and fit',
    async (theme) => {
      const { contexte, page } = await nouvellePage(banc.navigateur, { largeur, hauteur });
      await contexte.addInitScript((t) => {
        if (!localStorage.getItem('zelvar-theme')) localStorage.setItem('zelvar-theme', t);
      }, theme);
      const defauts: string[] = [];
      const examiner = async (ecran: string, marques: string[] = []) => {
        await page.waitForTimeout(150);
        const bilan = await analyserLisibilite(page, marques);
        if (bilan.debordement > 0) defauts.push(`${ecran}: page ${bilan.debordement} px trop large`);
        for (const c of bilan.contrastes) defauts.push(`${ecran}: « ${c.texte} » ${c.ratio}:1 < ${c.seuil} (${c.couleur} sur ${c.fond})`);
        // The header's title stays centred in its bar whatever screen styles have loaded since.
        const ecart = await page.evaluate(() => {
          const titre = document.querySelector('[data-testid=titre-app-header]');
          if (!titre?.parentElement) return 0;
          const t = titre.getBoundingClientRect();
          const b = titre.parentElement.getBoundingClientRect();
          return Math.abs(t.top + t.height / 2 - (b.top + b.height / 2));
        });
        if (ecart > 2) defauts.push(`${ecran}: titre de l'en-tête décalé de ${ecart} px`);
        if (captures) await page.screenshot({ path: join(captures, `${largeur}-${theme}-${ecran}.png`), fullPage: true });
      };
      try {
        await page.goto(banc.url);
        await id(page, 'champ-identifiant').waitFor();
        await examiner('installation');
        await installer(page, 'proprietaire.compte.long@quincaillerie-du-marche');
        await id(page, 'charger-exemples-accueil').click();
        await expect.poll(() => id(page, 'kpi-total-fiches').innerText(), { timeout: 20_000 }).not.toBe('0');
        await examiner('accueil');

        for (const m of MODULES) {
          await allerAccueil(page);
          await id(page, `acces-${m}`).click();
          await id(page, 'ligne-fiche').first().waitFor();
          await examiner(`${m}-liste`);
          for (const d of await defautsListeLarge(page)) defauts.push(`${m}-liste: ${d}`);
          const ligne = id(page, 'ligne-fiche').first();
          if (await ligne.getByRole('button', { name: 'Ouvrir' }).count()) await ligne.getByRole('button', { name: 'Ouvrir' }).click();
          else {
            await ligne.getByRole('button', { name: 'Actions' }).click();
            await page.getByRole('button', { name: 'Ouvrir la fiche détaillée' }).click();
          }
          await id(page, 'fiche-detail').waitFor();
          await examiner(`${m}-fiche`);
          await allerAccueil(page);
          await id(page, `acces-${m}`).click();
          await page.getByRole('button', { name: /^Ajouter / }).click();
          await id(page, 'formulaire-fiche').waitFor();
          await examiner(`${m}-formulaire`);
          // The calendar of the form's date field stays inside the window.
          const calendrier = page.locator('[data-testid^="calendrier-"]:not([data-testid^="calendrier-popover"])').first();
          if (await calendrier.count()) {
            await calendrier.click();
            await page.locator('[data-testid^="calendrier-popover-"]').waitFor();
            await examiner(`${m}-calendrier`);
          }
        }

        await ouvrirParametres(page);
        await examiner('parametres');

        await id(page, 'bouton-verrouiller').click();
        await id(page, 'login-pin').waitFor();
        await id(page, 'login-pin').fill('135');
        await examiner('verrouillage', ['.zelvar-point-pin']);
      } finally {
        await contexte.close();
      }
      expect(defauts).toEqual([]);
    },
    600_000,
  );
});

import { writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { nouvellePage } from '../support/navigateur';
import { violationsAxe } from '../support/axe';
import { bancNavigateur, deverrouiller, dossierCaptures, id, installer, LARGEURS_REFERENCE } from './outils-shell';

/**
 * axe-core over every screen and dialog at the three reference widths in both themes: no violation
 * of impact serious or critical, and none of the rules the team screen, the module lists and the
 * backup dialog broke (heading order, focusable scroll areas, allowed roles) at any impact.
 * FERROLIA_CAPTURES names a folder for a screenshot of each screen.
 */
const banc = bancNavigateur();
const captures = dossierCaptures();

const MODULES: [string, string][] = [
  ['module1', 'Catalogue matériaux, peinture et outillage'],
  ['module2', 'Ventes comptoir, devis chantier et factures'],
  ['module3', 'Stocks magasin, dépôt et alertes rupture'],
  ['module4', 'Approvisionnements grossistes et fournisseurs'],
  ['module5', 'Caisse journalière, charges et trésorerie'],
];
const ECRANS: [string, string][] = [
  ['equipe', 'Équipe & Wi-Fi'],
  ['journal', 'Journal SHA-256'],
  ['formation', 'Formation'],
  ['aide', 'Aide interactive'],
  ['apropos', 'À propos'],
];
const TOUJOURS = new Set(['heading-order', 'scrollable-region-focusable', 'aria-allowed-role']);

/** The side bar's entry when it shows, else the same entry of the modules drawer. */
async function aller(page: Page, navTestId: string, libelleTiroir: string) {
  const nav = id(page, navTestId);
  if (await nav.isVisible()) await nav.click();
  else {
    await id(page, 'bouton-menu-mobile').click();
    await id(page, 'drawer-modules').getByRole('button', { name: libelleTiroir, exact: true }).click();
  }
}

describe.each(LARGEURS_REFERENCE)('axe at %i × %i', (largeur, hauteur) => {
  it.each(['clair', 'sombre'])(
    'the %s theme: no serious or critical violation on any screen',
    async (theme) => {
      const { contexte, page } = await nouvellePage(banc.navigateur, { largeur, hauteur, tactile: largeur < 640 });
      await contexte.addInitScript((t) => {
        if (!localStorage.getItem('zelvar-theme')) localStorage.setItem('zelvar-theme', t);
      }, theme);
      const defauts: string[] = [];
      const examiner = async (ecran: string) => {
        await page.waitForTimeout(150);
        for (const v of await violationsAxe(page))
          if (v.impact === 'serious' || v.impact === 'critical' || TOUJOURS.has(v.regle)) defauts.push(`${ecran}: ${v.regle} (${v.impact}) ${v.cibles.join(' | ')}`);
        if (captures) await page.screenshot({ path: join(captures, `axe-${largeur}-${theme}-${ecran}.png`), fullPage: true });
      };
      const accueil = async () => {
        await aller(page, 'nav-accueil', 'Tableau de bord');
        await id(page, 'accueil').waitFor();
      };
      try {
        await page.goto(banc.url);
        await id(page, 'champ-identifiant').waitFor();
        await examiner('installation');
        await installer(page);
        await examiner('accueil-vide');
        await id(page, 'charger-exemples-accueil').click();
        await expect.poll(() => id(page, 'kpi-total-fiches').innerText(), { timeout: 20_000 }).not.toBe('0');
        await examiner('accueil');

        for (const [m, nom] of MODULES) {
          await aller(page, `nav-${m}`, nom);
          await id(page, 'ligne-fiche').first().waitFor();
          await examiner(`${m}-liste`);
        }
        const ligne = id(page, 'ligne-fiche').first();
        if (await ligne.getByRole('button', { name: 'Ouvrir' }).count()) await ligne.getByRole('button', { name: 'Ouvrir' }).click();
        else {
          await ligne.getByRole('button', { name: 'Actions' }).click();
          await examiner('feuille-actions');
          await page.getByRole('button', { name: 'Ouvrir la fiche détaillée' }).click();
        }
        await id(page, 'fiche-detail').waitFor();
        await examiner('fiche');
        await page.keyboard.press('Escape');
        await aller(page, 'nav-module2', MODULES[1][1]);
        await page.getByRole('button', { name: /^Ajouter / }).click();
        await id(page, 'formulaire-fiche').waitFor();
        await examiner('formulaire');
        await page.keyboard.press('Escape');
        await id(page, 'bouton-saisie-lignes').click();
        await id(page, 'formulaire-lignes').waitFor();
        await examiner('formulaire-lignes');
        await page.keyboard.press('Escape');
        await aller(page, 'nav-module1', MODULES[0][1]);
        await id(page, 'ligne-fiche').first().getByRole('checkbox').check();
        await id(page, 'bouton-etiquettes').click();
        await id(page, 'dialogue-etiquettes').waitFor();
        await examiner('etiquettes');
        await page.keyboard.press('Escape');
        await id(page, 'dialogue-etiquettes').waitFor({ state: 'detached' });
        await accueil();

        for (const [ecran, libelle] of ECRANS) {
          await aller(page, `nav-${ecran}`, libelle);
          await id(page, `ecran-${ecran}`).waitFor();
          await examiner(ecran);
        }

        await accueil();
        const reglages = id(page, 'bouton-parametres');
        if (await reglages.isVisible()) await reglages.click();
        else {
          await id(page, 'bouton-menu-mobile').click();
          await id(page, 'drawer-parametres').click();
        }
        await id(page, 'ecran-parametres').waitFor();
        await examiner('parametres');
        await id(page, 'btn-exporter-sauvegarde').click();
        await id(page, 'modal-sauvegarde').waitFor();
        await examiner('sauvegarde');
        await id(page, 'modal-sauvegarde').getByRole('button', { name: 'Annuler' }).click();
        await id(page, 'modal-sauvegarde').waitFor({ state: 'detached' });

        // A sync package that changes an example article opens the conflict dialog.
        await aller(page, 'nav-equipe', 'Équipe & Wi-Fi');
        await id(page, 'ecran-equipe').waitFor();
        const [telechargement] = await Promise.all([page.waitForEvent('download'), id(page, 'btn-exporter-paquet-sync').click()]);
        const paquet = JSON.parse(await (await telechargement.createReadStream()).toArray().then((b) => Buffer.concat(b).toString('utf-8')));
        paquet.tables.catalogue_quincaillerie[0].designation = 'Autre désignation';
        const chemin = join(tmpdir(), `frl-axe-${largeur}-${theme}-${Date.now()}.json`);
        writeFileSync(chemin, JSON.stringify(paquet));
        await id(page, 'input-importer-paquet-sync').setInputFiles(chemin);
        await id(page, 'modal-conflits-sync').waitFor({ timeout: 60_000 });
        await examiner('conflits');
        await id(page, 'conflit-reporter').click();
        await id(page, 'modal-conflits-sync').waitFor({ state: 'detached' });

        await id(page, 'bouton-verrouiller').click();
        await id(page, 'login-pin').waitFor();
        await examiner('verrouillage');
        await deverrouiller(page, 'proprietaire', '135790');
      } finally {
        await contexte.close();
      }
      expect(defauts).toEqual([]);
    },
    600_000,
  );
});

import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { focusActuel, focusPeuVisibles, tabulerJusqua } from '../support/clavier';
import { basculerPartage, inviterCollaborateur, portPartage } from '../support/collaborateur';
import { cliquer, saisir, sel } from '../support/etapesFenetre';
import { lancerChromiumCollaborateur } from '../support/navigateur';
import { appelService as appelServiceCommun, fermerBanc, verifierAffichage as verifierAffichageCommun } from '../support/pageCollaborateur';
import { binaireHote, environnementIsole, PiloteWebKit, type SessionFenetre } from '../support/webdriver';

/**
 * A collaborator who uses only the keyboard, in Debian's Chromium at http://collab.test:{port}/ (not
 * a secure context) against the owner's real window: the join screen, the banner, the workspace
 * over the mirror and the conflict dialog, each focus visible; screenshots at three widths in both
 * themes.
 */

const racine = mkdtempSync(join(tmpdir(), 'ferrolia-clavier-'));
const TABLE_VENTES = 'ventes_quincaillerie';

let pilote: PiloteWebKit | undefined;
let fenetre: SessionFenetre;
let navigateur: Browser | undefined;
let contexte: BrowserContext;
let page: Page;
let port = 0;
let code = '';

const id = (testId: string) => page.getByTestId(testId);

async function taper(nom: string | RegExp, texte: string) {
  await tabulerJusqua(page, nom);
  await page.keyboard.press('Control+A');
  await page.keyboard.type(texte);
}

/** The next Tab starts from the top of the page, as after loading it. */
async function depuisLeDebut() {
  await page.evaluate(() => {
    document.body.tabIndex = -1;
    document.body.focus();
    document.body.removeAttribute('tabindex');
  });
}

const verifierAffichage = (nom: string) => verifierAffichageCommun(page, `ferrolia-clavier-${nom}`, { width: 800, height: 800 });
const appelService = (chemin: string, corps?: unknown) => appelServiceCommun(page, port, chemin, corps);

describe.skipIf(!existsSync(binaireHote))('collaborateur au clavier seul', () => {
  beforeAll(async () => {
    pilote = await PiloteWebKit.demarrer({
      env: environnementIsole(racine, { XDG_DATA_HOME: join(racine, 'donnees'), XDG_CONFIG_HOME: join(racine, 'config'), TMPDIR: racine }),
      cwd: racine,
    });
    fenetre = await pilote.ouvrirFenetre();
    await saisir(fenetre, sel('champ-pin'), '123456');
    await cliquer(fenetre, sel('bouton-creer-proprietaire'));
    await cliquer(fenetre, sel('charger-exemples-accueil'));
    await basculerPartage(fenetre, 'actif');
    port = await portPartage(fenetre);
    code = await inviterCollaborateur(fenetre, { nom: 'Awa Clavier', identifiant: 'clavier1', mdp: 'initial1', pin: '246810' });

    navigateur = await lancerChromiumCollaborateur();
    contexte = await navigateur.newContext({ viewport: { width: 800, height: 800 }, locale: 'fr-FR' });
    page = await contexte.newPage();
  }, 180_000);

  afterAll(async () => {
    // Sharing stops first: the next file's service then finds the usual port free at once.
    await basculerPartage(fenetre, 'arrete').catch(() => undefined);
    await fermerBanc({ contexte, navigateur, fenetre, pilote, racine });
  }, 120_000);

  it('joins from the keyboard: tabs, code, first access, every focus visible; Enter submits', async () => {
    await page.goto(`http://collab.test:${port}/rejoindre-equipe?invite=${code}`);
    await id('ecran-rejoindre-equipe').waitFor({ timeout: 30_000 });
    await verifierAffichage('rejoindre');

    const parcours = await tabulerJusqua(page, 'btn-verifier-invitation-wifi', 4);
    expect(parcours.map((f) => f.nom)).toEqual(['onglet-rejoindre-invite', 'onglet-connexion-directe', 'wifi-input-code', 'btn-verifier-invitation-wifi']);
    expect(focusPeuVisibles(parcours)).toEqual([]);
    await page.keyboard.press('Enter');
    await expect.poll(() => id('info-rejoindre').innerText(), { timeout: 30_000 }).toMatch(/^Invitation validée pour Awa Clavier\./);
    // The keyboard goes on at the first field to fill, the identifier being given by the code.
    expect((await focusActuel(page)).nom).toBe('wifi-login-mdp');
    await page.keyboard.type('initial1');
    const champs: [string, string][] = [
      ['wifi-login-pin', '246810'],
      ['wifi-new-mdp', 'perso-22'],
      ['wifi-new-mdp-confirm', 'perso-22'],
      ['wifi-new-pin', '135790'],
      ['wifi-new-pin-confirm', '135790'],
    ];
    const vus = [];
    for (const [champ, valeur] of champs) {
      vus.push(...(await tabulerJusqua(page, champ, 1)));
      await page.keyboard.type(valeur);
    }
    expect(focusPeuVisibles(vus)).toEqual([]);
    await verifierAffichage('premier-acces');
    await page.keyboard.press('Enter');
    await id('accueil').waitFor({ timeout: 120_000 });
  }, 240_000);

  it('the banner and the header come first, their focus visible on their colours; Synchroniser works from Enter', async () => {
    await depuisLeDebut();
    const parcours = await tabulerJusqua(page, 'bouton-verrouiller', 9);
    // The skip link first, then the banner's controls.
    expect(parcours.slice(0, 3).map((f) => f.nom)).toEqual(['lien-aller-contenu', 'btn-sync-wifi-maintenant', 'btn-deconnexion-wifi']);
    expect(focusPeuVisibles(parcours)).toEqual([]);
    await depuisLeDebut();
    await tabulerJusqua(page, 'btn-sync-wifi-maintenant', 2);
    await page.keyboard.press('Enter');
    await expect.poll(() => id('statut-wifi-secondaire').innerText(), { timeout: 20_000 }).toBe('Connecté au Wi-Fi équipe · Awa Clavier (Opérateur)');
    await verifierAffichage('accueil');

    // On a phone-sized page, a control reached by Tab is scrolled clear of the bottom bar.
    await page.setViewportSize({ width: 390, height: 700 });
    await depuisLeDebut();
    await tabulerJusqua(page, 'acces-module5', 20);
    // The bar is fixed; the control reaches its place once the scroll that brings it into view ends.
    const barre = await id('barre-navigation-bas').boundingBox();
    await expect.poll(async () => { const controle = await id('acces-module5').boundingBox(); return controle!.y + controle!.height; }).toBeLessThanOrEqual(barre!.y);
    await page.setViewportSize({ width: 800, height: 800 });
  }, 120_000);

  it('the workspace over the mirror: a sale is recorded from the keyboard, Escape leaves an untouched form', async () => {
    const versModule = await tabulerJusqua(page, 'nav-module2', 40);
    expect(focusPeuVisibles(versModule)).toEqual([]);
    await page.keyboard.press('Enter');
    await page.locator('[data-testid="espace-module"][data-module="module2"]').waitFor({ timeout: 30_000 });
    const versAjout = await tabulerJusqua(page, /^Ajouter /, 40);
    expect(focusPeuVisibles(versAjout)).toEqual([]);
    await page.keyboard.press('Enter');
    await id('formulaire-fiche').waitFor({ timeout: 30_000 });
    // The form takes the keyboard at its first field.
    await expect.poll(() => page.evaluate(() => !!document.activeElement?.closest('[data-testid=formulaire-fiche]'))).toBe(true);
    await taper('champ-nom_client', 'Chantier au clavier');
    await taper('champ-code_article', 'Ciment CPJ 42.5');
    await taper('champ-quantite', '2');
    await taper('champ-prix_unitaire', '5000');
    await taper('champ-montant_verse', '10000');
    const versEnregistrer = await tabulerJusqua(page, 'enregistrer-fiche', 40);
    expect(focusPeuVisibles(versEnregistrer)).toEqual([]);
    await page.keyboard.press('Enter');
    await id('formulaire-fiche').waitFor({ state: 'detached', timeout: 30_000 });
    await expect.poll(() => id('message-espace').locator('span').innerText(), { timeout: 30_000 }).toBe('Enregistrement créé avec succès.');
    await verifierAffichage('espace');

    await tabulerJusqua(page, /^Ajouter /, 60);
    await page.keyboard.press('Enter');
    await id('formulaire-fiche').waitFor({ timeout: 30_000 });
    await tabulerJusqua(page, 'Annuler', 60);
    await page.keyboard.press('Escape');
    await id('formulaire-fiche').waitFor({ state: 'detached', timeout: 10_000 });
    await page.locator('[data-testid="espace-module"][data-module="module2"]').waitFor();
  }, 180_000);

  it('a conflict takes the keyboard into its dialog, Tab stays inside, and the choice is made with Enter', async () => {
    await tabulerJusqua(page, 'Modifier', 80);
    await page.keyboard.press('Enter');
    await id('formulaire-fiche').waitFor({ timeout: 30_000 });
    const client = await id('champ-nom_client').inputValue();
    await taper('champ-quantite', '7');
    // Meanwhile the same record changes on the owner's side.
    const instantane = await appelService('/api/wifi/snapshot');
    const stockee = (instantane.tables as Record<string, Record<string, unknown>[]>)[TABLE_VENTES].find((v) => v.nom_client === client)!;
    const autre = { ...stockee, op_uuid: crypto.randomUUID(), quantite: 3 };
    const r = await appelService('/api/wifi/mutate', { op_uuid: autre.op_uuid, type: 'upsert', table: TABLE_VENTES, record: autre, base_version: stockee.version_enregistrement });
    expect(r.ok, JSON.stringify(r)).toBe(true);

    await tabulerJusqua(page, 'enregistrer-fiche', 40);
    await page.keyboard.press('Enter');
    await id('modal-conflits-sync').waitFor({ timeout: 30_000 });
    expect((await focusActuel(page)).nom).toBe('modal-conflits-sync');
    await verifierAffichage('conflit');
    const tour: string[] = [];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Tab');
      tour.push((await focusActuel(page)).nom);
    }
    // The page behind is inert: past the last choice the browser's trap leaves the document for its
    // own controls (BODY here) before coming back to the first one.
    expect(tour.slice(0, 3)).toEqual(['conflit-reporter', 'conflit-prendre-distant', 'conflit-garder-local']);
    expect(['conflit-reporter', 'BODY']).toContain(tour[3]);
    await page.keyboard.press('Shift+Tab');
    const choix = await focusActuel(page);
    expect(choix.nom).toBe('conflit-garder-local');
    expect(choix.contraste).toBeGreaterThanOrEqual(3);
    await page.keyboard.press('Enter');
    await id('modal-conflits-sync').waitFor({ state: 'detached', timeout: 30_000 });
    await expect.poll(() => id('message-conflits').innerText().catch(() => ''), { timeout: 30_000 }).not.toBe('');
    await expect
      .poll(async () => ((await appelService('/api/wifi/snapshot')).tables as Record<string, Record<string, unknown>[]>)[TABLE_VENTES].find((v) => v.id === stockee.id)?.quantite, { timeout: 30_000 })
      .toBe(7);
  }, 180_000);
});

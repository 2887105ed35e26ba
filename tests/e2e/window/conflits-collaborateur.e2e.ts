import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import {
  basculerPartage,
  enregistrerVente as enregistrerVenteSurLaPage,
  inviterCollaborateur,
  personnaliser,
  portPartage,
  ventesProprietaire as lireVentesProprietaire,
} from '../support/collaborateur';
import { lancerChromiumCollaborateur } from '../support/navigateur';
import { appelService, fermerBanc } from '../support/pageCollaborateur';
import { attendre, binaireHote, environnementIsole, PiloteWebKit, type SessionFenetre } from '../support/webdriver';

/**
 * A phone that keeps editing two sales without network while the owner changes both in the window:
 * when the network comes back nothing of the phone's overwrites the owner's before a version is
 * chosen, and each choice of the conflict dialog is what ends up in the owner's store.
 */

const racine = mkdtempSync(join(tmpdir(), 'ferrolia-conflits-'));
const sel = (testId: string) => `[data-testid="${testId}"]`;
const TABLE_VENTES = 'ventes_quincaillerie';

let pilote: PiloteWebKit | undefined;
let fenetre: SessionFenetre;
let navigateur: Browser | undefined;
let contexte: BrowserContext;
let telephone: Page;
let port = 0;

const id = (testId: string) => telephone.getByTestId(testId);

async function cliquerFenetre(testId: string) {
  await fenetre.cliquer(await fenetre.trouver(sel(testId), 30_000));
}

const ventesProprietaire = () => lireVentesProprietaire(fenetre);

const quantiteChezProprietaire = async (client: string) => (await ventesProprietaire()).find((v) => v.nom_client === client)?.quantite;

/** The owner edits the sale's quantity from the window's open sales list. */
async function modifierDansLaFenetre(client: string, quantite: string) {
  const ouvert = await fenetre.executer<boolean>(
    `const ligne = [...document.querySelectorAll('[data-testid="ligne-fiche"]')].find((l) => l.innerText.includes(arguments[0]));
     const bouton = ligne && ligne.querySelector('button[aria-label="Modifier"]');
     if (bouton) bouton.click();
     return Boolean(bouton);`,
    client,
  );
  expect(ouvert, `la vente ${client} dans la liste de la fenêtre`).toBe(true);
  const champ = await fenetre.trouver(sel('champ-quantite'), 30_000);
  await fenetre.executer(
    `const champ = document.querySelector('[data-testid="champ-quantite"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(champ, '');
     champ.dispatchEvent(new Event('input', { bubbles: true }));`,
  );
  await fenetre.saisir(champ, quantite);
  await cliquerFenetre('enregistrer-fiche');
  await attendre(async () => (await quantiteChezProprietaire(client)) === Number(quantite), `la quantité ${quantite} chez le Propriétaire`, 30_000);
}

async function enregistrerVente(client: string) {
  expect(await enregistrerVenteSurLaPage(telephone, client)).toBe('Enregistrement créé avec succès.');
}

/** The phone's sheet of the sale, found with the list's search. */
async function ouvrirSurLeTelephone(client: string) {
  await telephone.locator('input[type="search"]').fill(client);
  await expect.poll(() => id('ligne-fiche').count(), { timeout: 30_000 }).toBe(1);
  await id('ligne-fiche').first().locator('td.zelvar-cellule-compacte').first().click();
  await id('fiche-detail').waitFor({ timeout: 30_000 });
}

/** The phone edits the sale's quantity from its sheet. */
async function modifierSurLeTelephone(client: string, quantite: string) {
  await ouvrirSurLeTelephone(client);
  await telephone.getByRole('button', { name: 'Modifier', exact: true }).click();
  await id('champ-quantite').fill(quantite);
  await id('enregistrer-fiche').click();
  await id('formulaire-fiche').waitFor({ state: 'detached', timeout: 30_000 });
  await expect
    .poll(() => id('message-espace').locator('span').innerText().catch(() => ''), { timeout: 30_000 })
    .toBe('Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.');
  await id('message-espace').getByRole('button').first().click().catch(() => undefined);
}

/** The phone's view of the service's copy of a sale (the owner's, once published). */
async function quantiteChezLeService(client: string): Promise<unknown> {
  const instantane = await appelService(telephone, port, '/api/wifi/snapshot');
  const ventes = (instantane.tables as Record<string, Record<string, unknown>[]>)[TABLE_VENTES];
  return ventes.find((v) => v.nom_client === client)?.quantite;
}

describe.skipIf(!existsSync(binaireHote))('conflits après trois modifications hors ligne', () => {
  beforeAll(async () => {
    pilote = await PiloteWebKit.demarrer({
      env: environnementIsole(racine, { XDG_DATA_HOME: join(racine, 'donnees'), XDG_CONFIG_HOME: join(racine, 'config'), TMPDIR: racine }),
      cwd: racine,
    });
    fenetre = await pilote.ouvrirFenetre();
    await fenetre.saisir(await fenetre.trouver(sel('champ-pin'), 30_000), '123456');
    await cliquerFenetre('bouton-creer-proprietaire');
    await basculerPartage(fenetre, 'actif');
    port = await portPartage(fenetre);
    const code = await inviterCollaborateur(fenetre, { nom: 'Awa Ndinga', identifiant: 'Caisse1', mdp: 'initial1', pin: '246810' });

    navigateur = await lancerChromiumCollaborateur();
    contexte = await navigateur.newContext({ viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true, locale: 'fr-FR' });
    telephone = await contexte.newPage();
    await telephone.goto(`http://collab.test:${port}/rejoindre-equipe?invite=${code}`);
    await id('btn-verifier-invitation-wifi').tap();
    await id('wifi-new-mdp').waitFor({ timeout: 30_000 });
    await personnaliser(telephone, { mdp: 'initial1', pin: '246810', nouveauMdp: 'perso-22', nouveauPin: '135790' });
    await id('accueil').waitFor({ timeout: 120_000 });
  }, 300_000);

  afterAll(() => fermerBanc({ contexte, navigateur, fenetre, pilote, racine }));

  it('three offline edits of each of two sales, the owner edits both: one conflict each, "Garder" sends the latest, "Prendre" keeps the owner\'s', async () => {
    await id('barre-navigation-bas').locator('button').nth(1).click();
    await telephone.locator('[data-testid="espace-module"][data-module="module2"]').waitFor({ timeout: 30_000 });
    await enregistrerVente('Garder local');
    await enregistrerVente('Prendre distant');
    await cliquerFenetre('nav-module2');
    await attendre(async () => (await ventesProprietaire()).length === 2, 'les deux ventes chez le Propriétaire', 20_000);

    // The phone loses the service; three saves of each sale wait in its queue.
    await telephone.route('**/api/wifi/**', (route) => route.abort());
    for (const quantite of ['11', '12', '13']) await modifierSurLeTelephone('Garder local', quantite);
    for (const quantite of ['21', '22', '23']) await modifierSurLeTelephone('Prendre distant', quantite);
    await expect.poll(() => id('compteur-brouillons-wifi').innerText()).toBe('· 6 opération(s) en attente');

    await modifierDansLaFenetre('Garder local', '99');
    await modifierDansLaFenetre('Prendre distant', '98');
    await expect.poll(() => quantiteChezLeService('Garder local'), { timeout: 20_000 }).toBe(99);
    await expect.poll(() => quantiteChezLeService('Prendre distant'), { timeout: 20_000 }).toBe(98);

    await telephone.unroute('**/api/wifi/**');
    await id('modal-conflits-sync').waitFor({ timeout: 30_000 });
    const dialogue = id('modal-conflits-sync');
    await expect.poll(() => dialogue.innerText()).toContain('Conflit de synchronisation (2 restants)');
    // Nothing was written over the owner's versions before a choice.
    await new Promise((r) => setTimeout(r, 5_000));
    expect([await quantiteChezProprietaire('Garder local'), await quantiteChezProprietaire('Prendre distant')]).toEqual([99, 98]);
    expect(await dialogue.innerText()).toContain('(2 restants)');

    // First conflict: the phone's latest version (13) against the owner's (99).
    const ligneQuantite = dialogue.locator('tr').filter({ hasText: 'Quantité' });
    await expect.poll(() => ligneQuantite.innerText()).toMatch(/13\s+99/);
    await id('conflit-garder-local').click();
    await expect.poll(() => dialogue.innerText(), { timeout: 30_000 }).toContain('Conflit de synchronisation (1 restant)');
    await expect.poll(() => ligneQuantite.innerText()).toMatch(/23\s+98/);
    await id('conflit-prendre-distant').click();
    await dialogue.waitFor({ state: 'detached', timeout: 30_000 });

    await attendre(async () => (await quantiteChezProprietaire('Garder local')) === 13, 'la dernière version du téléphone chez le Propriétaire', 20_000);
    await expect.poll(() => id('statut-wifi-secondaire').innerText(), { timeout: 20_000 }).toBe('Connecté au Wi-Fi équipe · Awa Ndinga (Opérateur)');
    // A few loop turns later nothing else came: the held edits went with the choice.
    await new Promise((r) => setTimeout(r, 9_000));
    expect([await quantiteChezProprietaire('Garder local'), await quantiteChezProprietaire('Prendre distant')]).toEqual([13, 98]);
    await expect.poll(() => quantiteChezLeService('Prendre distant')).toBe(98);
    // The phone shows the owner's version it took.
    await ouvrirSurLeTelephone('Prendre distant');
    await expect.poll(() => id('fiche-quantite').innerText(), { timeout: 20_000 }).toContain('98');
  }, 300_000);
});

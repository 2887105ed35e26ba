import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { basculerPartage, inviterCollaborateur, portPartage, telephoneInvite } from '../support/collaborateur';
import { lancerChromiumCollaborateur } from '../support/navigateur';
import { fermerBanc } from '../support/pageCollaborateur';
import { attendre, binaireHote, environnementIsole, PiloteWebKit, type SessionFenetre } from '../support/webdriver';

/**
 * A collaborator's document of two articles from a phone (Debian's Chromium at collab.test, not a
 * secure context) reaching the owner's real window whole, with the stock moved once.
 */

const racine = mkdtempSync(join(tmpdir(), 'ferrolia-collaborateur-lignes-'));
const sel = (testId: string) => `[data-testid="${testId}"]`;

let pilote: PiloteWebKit | undefined;
let fenetre: SessionFenetre;
let navigateur: Browser | undefined;
let contexte: BrowserContext;
let telephone: Page;

const id = (testId: string) => telephone.getByTestId(testId);

/** What the owner's store holds: sales of one number, the cement stock, the journal's stock entries. */
function etatProprietaire(numero: string) {
  return fenetre.executerAsync<{ lignes: { quantite: unknown; lot: boolean }[]; ciment: unknown; mouvements: { utilisateur: string; details: string }[] }>(`
    const db = await new Promise((ok, ko) => { const r = indexedDB.open('zelvar_com_zelvar_ferrolia'); r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
    const lire = (table, cle) => new Promise((ok) => { const s = db.transaction(table).objectStore(table); const r = cle ? s.get(cle) : s.getAll(); r.onsuccess = () => ok(r.result); });
    const ventes = (await lire('ventes_quincaillerie')).filter((f) => f.numero_facture === ${JSON.stringify(numero)});
    const ciment = await lire('stocks_quincaillerie', 'ex-module3-1');
    const journal = (await lire('journal')).filter((e) => e.cible === 'stocks_quincaillerie:ex-module3-1');
    db.close();
    return { lignes: ventes.map((f) => ({ quantite: f.quantite, lot: 'lot_document' in f })), ciment: ciment.quantite_stock, mouvements: journal.map((e) => ({ utilisateur: e.utilisateur, details: e.details })) };`);
}

async function saisirDocument(numero: string) {
  await id('bouton-saisie-lignes').tap();
  await id('champ-numero_facture').fill(numero);
  await id('champ-nom_client').fill('Chantier Mbota');
  await id('champ-ligne-1-code_article').fill('Ciment Portland CPJ 42.5 (Sac 50 kg)');
  await id('champ-ligne-1-quantite').fill('5');
  await id('ajouter-ligne').tap();
  await id('champ-ligne-2-code_article').fill('Tôle Bac Alu Galvanisée 3 m (Ép. 0,35 mm)');
  await id('champ-ligne-2-quantite').fill('2');
  await expect.poll(() => id('total-lignes').innerText()).toBe('37\u00a0400 FCFA');
  await id('btn-enregistrer-lignes').tap();
}

describe.skipIf(!existsSync(binaireHote))("a collaborator's document of two articles", () => {
  beforeAll(async () => {
    pilote = await PiloteWebKit.demarrer({
      env: environnementIsole(racine, { XDG_DATA_HOME: join(racine, 'donnees'), XDG_CONFIG_HOME: join(racine, 'config'), TMPDIR: racine }),
      cwd: racine,
    });
    fenetre = await pilote.ouvrirFenetre();
    await fenetre.saisir(await fenetre.trouver(sel('champ-pin'), 30_000), '123456');
    await fenetre.cliquer(await fenetre.trouver(sel('bouton-creer-proprietaire'), 30_000));
    await fenetre.cliquer(await fenetre.trouver(sel('charger-exemples-accueil'), 30_000));
    await attendre(async () => (await fenetre.executer<number>(`return document.querySelectorAll('[data-testid="charger-exemples-accueil"]').length;`)) === 0, 'les exemples', 30_000);
    await basculerPartage(fenetre, 'actif');
    const port = await portPartage(fenetre);
    const code = await inviterCollaborateur(fenetre, { nom: 'Awa Ndinga', identifiant: 'caisse1', mdp: 'initial1', pin: '246810' });

    navigateur = await lancerChromiumCollaborateur();
    ({ contexte, page: telephone } = await telephoneInvite(navigateur, port, code));
    await id('barre-navigation-bas').locator('button').nth(1).click();
    await telephone.locator('[data-testid="espace-module"][data-module="module2"]').waitFor({ timeout: 30_000 });
  }, 240_000);

  afterAll(() => fermerBanc({ contexte, navigateur, fenetre, pilote, racine }));

  it('reaches the owner whole, each line once, and takes the cement from the stock once', async () => {
    await saisirDocument('VEN-2027-0101');
    await expect.poll(() => id('message-espace').locator('span').innerText(), { timeout: 30_000 }).toBe('Document enregistré : 2 lignes.');
    await attendre(async () => (await etatProprietaire('VEN-2027-0101')).lignes.length === 2, 'les deux lignes chez le Propriétaire', 20_000);
    // Several polls later nothing was applied twice.
    await new Promise((r) => setTimeout(r, 5_000));
    const etat = await etatProprietaire('VEN-2027-0101');
    expect(etat.lignes).toEqual([expect.objectContaining({ lot: false }), expect.objectContaining({ lot: false })]);
    expect(etat.lignes.map((l) => l.quantite).sort()).toEqual([2, 5]);
    expect(etat.ciment).toBe(115);
    expect(etat.mouvements).toEqual([{ utilisateur: 'caisse1', details: 'version=2; Vente VEN-2027-0101 : \u22125' }]);
  }, 120_000);

  it('saved offline, it waits on the phone and arrives whole when the network is back', async () => {
    await telephone.route('**/api/wifi/**', (route) => route.abort());
    await saisirDocument('VEN-2027-0102');
    await expect.poll(() => id('message-espace').locator('span').innerText(), { timeout: 30_000 }).toContain('Hors ligne');
    await expect.poll(() => id('compteur-brouillons-wifi').innerText(), { timeout: 10_000 }).toBe('· 2 opération(s) en attente');
    // Only the first line gets through at first: the owner holds it back.
    let passees = 0;
    await telephone.unroute('**/api/wifi/**');
    await telephone.route('**/api/wifi/mutate', (route) => (++passees > 1 ? route.abort() : route.continue()));
    await attendre(async () => passees >= 2, 'une première ligne envoyée', 20_000);
    await new Promise((r) => setTimeout(r, 4_500));
    expect((await etatProprietaire('VEN-2027-0102')).lignes).toEqual([]);
    expect((await etatProprietaire('VEN-2027-0102')).ciment).toBe(115);
    await telephone.unroute('**/api/wifi/mutate');
    await attendre(async () => (await etatProprietaire('VEN-2027-0102')).lignes.length === 2, 'le document entier chez le Propriétaire', 30_000);
    await new Promise((r) => setTimeout(r, 4_500));
    const etat = await etatProprietaire('VEN-2027-0102');
    expect(etat.lignes).toHaveLength(2);
    expect(etat.ciment).toBe(110);
  }, 180_000);
});

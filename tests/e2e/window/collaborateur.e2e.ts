import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import {
  basculerPartage as basculer,
  enregistrerVente as enregistrerVenteSurLaPage,
  inviterCollaborateur,
  personnaliser,
  ventesProprietaire as lireVentesProprietaire,
} from '../support/collaborateur';
import { lancerChromiumCollaborateur } from '../support/navigateur';
import { appelService as appelServiceCommun, fermerBanc, verifierAffichage as verifierAffichageCommun } from '../support/pageCollaborateur';
import { attendre, binaireHote, environnementIsole, PiloteWebKit, type SessionFenetre } from '../support/webdriver';

/**
 * A collaborator's phone against the owner's window: the owner shares from the real window, the
 * phone is Debian's Chromium at 360 × 740 with touch, reaching the service at collab.test (loopback,
 * yet not a secure context, like a phone on the shop's Wi-Fi).
 */

const racine = mkdtempSync(join(tmpdir(), 'ferrolia-collaborateur-'));
const sel = (testId: string) => `[data-testid="${testId}"]`;
const TABLE_VENTES = 'ventes_quincaillerie';
const LONG = 60_000;

let pilote: PiloteWebKit | undefined;
let fenetre: SessionFenetre;
let navigateur: Browser | undefined;
let contexte: BrowserContext;
let telephone: Page;
let port = 0;
let code = '';

// ----- The owner's window -----

async function texteFenetre(testId: string): Promise<string> {
  return fenetre.texte(await fenetre.trouver(sel(testId), 30_000));
}

async function cliquerFenetre(testId: string) {
  await fenetre.cliquer(await fenetre.trouver(sel(testId), 30_000));
}

async function saisirFenetre(testId: string, valeur: string) {
  await fenetre.saisir(await fenetre.trouver(sel(testId), 30_000), valeur);
}

async function texteEcranProprietaire(): Promise<string> {
  return fenetre.executer<string>('return document.body.innerText;');
}

/** The owner's program in its own folders (kept across a restart), driven through a new driver. */
async function ouvrirFenetreProprietaire() {
  pilote = await PiloteWebKit.demarrer({
    env: environnementIsole(racine, { XDG_DATA_HOME: join(racine, 'donnees'), XDG_CONFIG_HOME: join(racine, 'config'), TMPDIR: racine }),
    cwd: racine,
  });
  fenetre = await pilote.ouvrirFenetre();
}

function basculerPartage(attendu: 'actif' | 'arrete') {
  return basculer(fenetre, attendu);
}

/** The owner's journal, read from the window's database, in the order of its chain. */
async function journalProprietaire() {
  const entrees = await fenetre.executerAsync<{ action: string; utilisateur: string; cible: string; avant: string; courant: string }[]>(`
    const db = await new Promise((ok, ko) => { const r = indexedDB.open('zelvar_com_zelvar_ferrolia'); r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
    const tout = await new Promise((ok) => { const r = db.transaction('journal').objectStore('journal').getAll(); r.onsuccess = () => ok(r.result); });
    db.close();
    return tout.map((e) => ({ action: e.action, utilisateur: e.utilisateur, cible: e.cible, avant: e.hash_precedent, courant: e.hash_courant }));`);
  const suivante = new Map(entrees.map((e) => [e.avant, e]));
  const courants = new Set(entrees.map((e) => e.courant));
  const ordre = [];
  for (let e = entrees.find((x) => !courants.has(x.avant)); e; e = suivante.get(e.courant)) ordre.push(e);
  return ordre.map(({ action, utilisateur, cible }) => ({ action, utilisateur, cible }));
}

// ----- The phone -----

const id = (testId: string) => telephone.getByTestId(testId);

async function ouvrirVentes() {
  // The bottom bar's second cell: the sales module.
  await id('barre-navigation-bas').locator('button').nth(1).click();
  await telephone.locator('[data-testid="espace-module"][data-module="module2"]').waitFor({ timeout: 30_000 });
}

const enregistrerVente = (client: string) => enregistrerVenteSurLaPage(telephone, client);
const ventesProprietaire = () => lireVentesProprietaire(fenetre);

const banniere = () => id('statut-wifi-secondaire').innerText();

/** Signing in from the "Connexion directe" tab with the personal password and PIN chosen at first access. */
async function connexionDirecte(identifiant: string) {
  await id('onglet-connexion-directe').tap();
  await id('wifi-login-identifiant').fill(identifiant);
  await id('wifi-login-mdp').fill('perso-22');
  await id('wifi-login-pin').fill('135790');
  await id('btn-connexion-collaborateur-wifi').tap();
  await id('accueil').waitFor({ timeout: 120_000 });
}

/** The page going to the background or coming back, as the browser tells it. */
async function montrer(etat: 'hidden' | 'visible') {
  await telephone.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { value: v, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, etat);
}

/** Clicks "Révoquer cet appareil" on every device the owner's team screen lists; how many there were. */
function revoquerAppareilsListes(): Promise<number> {
  return fenetre.executer<number>(`
    const boutons = [...document.querySelectorAll("button")].filter((x) => x.textContent.trim() === "Révoquer cet appareil");
    for (const b of boutons) b.click();
    return boutons.length;`);
}

const verifierAffichage = (nom: string) => verifierAffichageCommun(telephone, `ferrolia-collaborateur-${nom}`, { width: 360, height: 740 });
const appelService = (chemin: string, corps?: unknown) => appelServiceCommun(telephone, port, chemin, corps);

describe.skipIf(!existsSync(binaireHote))('collaborateur sur téléphone face à la fenêtre du Propriétaire', () => {
  beforeAll(async () => {
    await ouvrirFenetreProprietaire();
    await saisirFenetre('champ-pin', '123456');
    await cliquerFenetre('bouton-creer-proprietaire');
    await basculerPartage('actif');
    const badge = await texteFenetre('badge-serveur-wifi');
    port = Number(new URL(badge.slice('Actif · '.length)).port);
    code = await inviterCollaborateur(fenetre, { nom: 'Awa Ndinga', identifiant: 'Caisse1', mdp: 'initial1', pin: '246810' });

    navigateur = await lancerChromiumCollaborateur();
    contexte = await navigateur.newContext({ viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true, locale: 'fr-FR' });
    telephone = await contexte.newPage();
  }, 180_000);

  afterAll(() => fermerBanc({ contexte, navigateur, fenetre, pilote, racine }));

  it('joins by invitation without Web Crypto, personalises the access and records a sale the owner sees', async () => {
    await telephone.goto(`http://collab.test:${port}/rejoindre-equipe?invite=${code}`);
    await id('ecran-rejoindre-equipe').waitFor({ timeout: 30_000 });
    await expect.poll(() => telephone.evaluate(() => [isSecureContext, typeof crypto.subtle, typeof crypto.randomUUID])).toEqual([false, 'undefined', 'undefined']);
    await expect.poll(() => id('wifi-input-code').inputValue()).toBe(code);
    await verifierAffichage('rejoindre');

    await id('btn-verifier-invitation-wifi').tap();
    await expect.poll(() => id('info-rejoindre').innerText(), { timeout: 30_000 }).toBe(
      'Invitation validée pour Awa Ndinga. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.',
    );
    await expect.poll(() => id('wifi-login-identifiant').inputValue()).toBe('caisse1');
    // Refused in the browser, before any request: the new PIN equals the initial one.
    await personnaliser(telephone, { mdp: 'initial1', pin: '246810', nouveauMdp: 'perso-22', nouveauPin: '246810' });
    await expect.poll(() => id('erreur-rejoindre').innerText()).toBe('Choisissez un PIN personnel différent du PIN initial.');

    await id('wifi-new-pin').fill('135790');
    await id('wifi-new-pin-confirm').fill('135790');
    await id('btn-connexion-collaborateur-wifi').tap();
    await id('accueil').waitFor({ timeout: 120_000 });
    await expect.poll(() => banniere()).toBe('Connecté au Wi-Fi équipe · Awa Ndinga (Opérateur)');
    await verifierAffichage('accueil');

    await cliquerFenetre('nav-module2');
    await ouvrirVentes();
    expect(await enregistrerVente('Chantier <img src=x onerror=alert(1)>')).toBe('Enregistrement créé avec succès.');
    // Record texts stay text: nothing was made of the markup typed.
    await expect.poll(() => telephone.locator('img[src="x"]').count()).toBe(0);
    await attendre(async () => (await texteEcranProprietaire()).includes('Chantier <img src=x onerror=alert(1)>'), 'la vente dans la liste ouverte du Propriétaire', 15_000);
    const [vente] = await ventesProprietaire();
    await expect.poll(() => journalProprietaire()).toContainEqual({ action: 'CREATION', utilisateur: 'caisse1', cible: `${TABLE_VENTES}:${vente.id}` });
  }, 240_000);

  it('works on offline, keeps the queue across a reload, and the owner gets each change once and in order', async () => {
    await basculerPartage('arrete');
    const clients = ['Hors ligne A', 'Hors ligne B', 'Hors ligne C'];
    for (const client of clients) {
      expect(await enregistrerVente(client)).toBe('Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.');
    }
    await expect.poll(() => banniere()).toBe('Hors ligne (brouillons locaux actifs) · Awa Ndinga (Opérateur) · 3 opération(s) en attente');
    await expect.poll(() => id('compteur-brouillons-wifi').innerText()).toBe('· 3 opération(s) en attente');
    await verifierAffichage('hors-ligne');

    // Sharing comes back while the phone's calls still fail: the page reloads (its files come through)
    // without network for the service's answers, and keeps its token and its queue.
    await telephone.route('**/api/wifi/**', (route) => route.abort());
    await basculerPartage('actif');
    expect(Number(new URL((await texteFenetre('badge-serveur-wifi')).slice('Actif · '.length)).port)).toBe(port);
    await telephone.reload();
    await expect.poll(() => id('erreur-rejoindre').innerText(), { timeout: 30_000 }).toBe('Réseau Wi-Fi temporairement inaccessible.');
    await telephone.unroute('**/api/wifi/**');
    // The next loop turn resumes the session with the stored token and sends the queue.
    await id('accueil').waitFor({ timeout: 20_000 });
    await expect.poll(() => banniere(), { timeout: 20_000 }).toBe('Connecté au Wi-Fi équipe · Awa Ndinga (Opérateur)');
    await attendre(async () => (await ventesProprietaire()).length === 4, 'les trois ventes chez le Propriétaire', 20_000);
    const ventes = await ventesProprietaire();
    for (const client of clients) expect(ventes.filter((v) => v.nom_client === client), client).toHaveLength(1);
    const creations = (await journalProprietaire()).filter((e) => e.action === 'CREATION' && e.cible.startsWith(`${TABLE_VENTES}:`));
    const ordre = creations.map((e) => ventes.find((v) => e.cible.endsWith(v.id))?.nom_client);
    expect(ordre.slice(1)).toEqual(clients);
  }, 240_000);

  it('a change whose answer is lost is queued, replayed with the same op_uuid and recorded once', async () => {
    let coupees = 0;
    await telephone.route('**/api/wifi/mutate', async (route) => {
      // The service receives and records the change; its answer never reaches the phone.
      const requete = route.request();
      await fetch(`http://127.0.0.1:${port}/api/wifi/mutate`, { method: 'POST', headers: await requete.allHeaders(), body: requete.postData() });
      coupees++;
      await route.abort();
    });
    await ouvrirVentes();
    expect(await enregistrerVente('Réponse perdue')).toBe('Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.');
    await telephone.unroute('**/api/wifi/mutate');
    expect(coupees).toBe(1);
    await expect.poll(() => banniere(), { timeout: 20_000 }).toBe('Connecté au Wi-Fi équipe · Awa Ndinga (Opérateur)');
    await attendre(async () => (await ventesProprietaire()).some((v) => v.nom_client === 'Réponse perdue'), 'la vente chez le Propriétaire', 20_000);
    await new Promise((r) => setTimeout(r, 5_000));
    expect((await ventesProprietaire()).filter((v) => v.nom_client === 'Réponse perdue')).toHaveLength(1);
  }, 120_000);

  it('a change answered just before the owner\'s program is killed is in the owner\'s store after a restart; the tab goes on', async () => {
    expect(await enregistrerVente('Avant la coupure')).toBe('Enregistrement créé avec succès.');
    process.kill(fenetre.pidHote, 'SIGKILL');
    // The driver holds one session, now without its window: a new driver starts the program again.
    await pilote?.arreter();
    await ouvrirFenetreProprietaire();
    // The lock screen lists the owner and the collaborator: the owner unlocks.
    await fenetre.trouver(sel('login-identifiant'), 30_000);
    const choisi = await fenetre.executer<string>(`
      const champ = document.querySelector('[data-testid="login-identifiant"]');
      const option = [...champ.options].find((o) => o.value !== 'caisse1');
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(champ, option.value);
      champ.dispatchEvent(new Event('change', { bubbles: true }));
      return champ.value;`);
    expect(choisi).not.toBe('caisse1');
    await saisirFenetre('login-pin', '123456');
    await cliquerFenetre('bouton-deverrouiller');
    await basculerPartage('actif');
    expect(Number(new URL((await texteFenetre('badge-serveur-wifi')).slice('Actif · '.length)).port)).toBe(port);
    await attendre(async () => (await ventesProprietaire()).some((v) => v.nom_client === 'Avant la coupure'), 'la vente chez le Propriétaire', 30_000);
    await id('btn-sync-wifi-maintenant').click();
    await expect.poll(() => banniere(), { timeout: 20_000 }).toBe('Connecté au Wi-Fi équipe · Awa Ndinga (Opérateur)');
    await cliquerFenetre('nav-module2');
  }, 180_000);

  it('a stale edit opens the Wi-Fi conflict; keeping the local version gives the owner the collaborator\'s version', async () => {
    await id('ligne-fiche').first().locator('td.zelvar-cellule-compacte').first().click();
    await id('fiche-detail').waitFor({ timeout: 30_000 });
    const client = (await id('fiche-nom_client').innerText()).split('\n').pop()!.trim();
    await telephone.getByRole('button', { name: 'Modifier', exact: true }).click();
    await id('champ-quantite').fill('7');
    // Meanwhile the same record changes on the owner's side.
    const instantane = await appelService('/api/wifi/snapshot');
    const ventes = (instantane.tables as Record<string, Record<string, unknown>[]>)[TABLE_VENTES];
    const stockee = ventes.find((v) => v.nom_client === client)!;
    const autre = { ...stockee, op_uuid: crypto.randomUUID(), quantite: 3 };
    const r = await appelService('/api/wifi/mutate', { op_uuid: autre.op_uuid, type: 'upsert', table: TABLE_VENTES, record: autre, base_version: stockee.version_enregistrement });
    expect(r.ok, JSON.stringify(r)).toBe(true);

    await id('enregistrer-fiche').click();
    await id('modal-conflits-sync').waitFor({ timeout: 30_000 });
    await expect.poll(() => id('modal-conflits-sync').innerText()).toContain('Conflit Wi-Fi (HTTP 409)');
    await id('conflit-garder-local').click();
    await id('modal-conflits-sync').waitFor({ state: 'detached', timeout: 30_000 });
    await attendre(async () => (await ventesProprietaire()).find((v) => v.nom_client === client)?.quantite === 7, 'la version du collaborateur chez le Propriétaire', 20_000);
  }, 120_000);

  it('idle 5 minutes, or hidden 6 minutes: signed out with its message; signing in again goes straight in', async () => {
    await telephone.clock.install();
    await telephone.reload();
    await id('banniere-wifi-secondaire').waitFor({ timeout: 30_000 });
    await telephone.clock.runFor('05:15');
    await id('ecran-rejoindre-equipe').waitFor({ timeout: 15_000 });
    await expect.poll(() => id('erreur-rejoindre').innerText()).toBe("Session Wi-Fi expirée après 5 minutes d'inactivité.");

    await connexionDirecte('Caisse1');

    await montrer('hidden');
    // A hidden page's timers may not run: only the clock moves.
    await telephone.clock.setSystemTime((await telephone.evaluate(() => Date.now())) + 6 * 60_000);
    await montrer('visible');
    await id('ecran-rejoindre-equipe').waitFor({ timeout: 15_000 });
    await expect.poll(() => id('erreur-rejoindre').innerText()).toBe("Session Wi-Fi fermée après 5 minutes d'inactivité.");

    await connexionDirecte('caisse1');
  }, 300_000);

  it('an operator has no delete control; a delete sent anyway is refused, shown under the banner, and the session goes on', async () => {
    await ouvrirVentes();
    await id('ligne-fiche').first().getByRole('button', { name: 'Actions' }).click();
    await expect.poll(() => telephone.getByRole('button', { name: "Modifier l'enregistrement" }).count()).toBe(1);
    await expect.poll(() => telephone.getByRole('button', { name: 'Supprimer', exact: true }).count()).toBe(0);
    await telephone.keyboard.press('Escape');

    // A delete in this browser's queue (as an older page might have left), sent at the next synchronisation.
    const compte = (await appelService('/api/wifi/snapshot')).compte as { id: string };
    const [vente] = await ventesProprietaire();
    await telephone.evaluate(
      ({ compte_id, id, table }) =>
        new Promise<void>((ok, ko) => {
          const r = indexedDB.open('zelvar_wifi_brouillons');
          r.onerror = () => ko(r.error);
          r.onsuccess = () => {
            const tx = r.result.transaction('operations', 'readwrite');
            tx.objectStore('operations').add({ op_uuid: 'suppression-forcee', type: 'delete', table, id, cree_le: new Date().toISOString(), compte_id });
            tx.oncomplete = () => (r.result.close(), ok());
            tx.onerror = () => ko(tx.error);
          };
        }),
      { compte_id: compte.id, id: vente.id, table: TABLE_VENTES },
    );
    await id('btn-sync-wifi-maintenant').click();
    await expect.poll(() => id('message-wifi-secondaire').innerText().catch(() => ''), { timeout: 20_000 }).not.toBe('');
    await expect.poll(() => banniere()).toBe('Connecté au Wi-Fi équipe · Awa Ndinga (Opérateur)');
    expect((await ventesProprietaire()).some((v) => v.id === vente.id)).toBe(true);
  }, 120_000);

  it('a revoked device goes back to the join screen at the next loop turn', async () => {
    await cliquerFenetre('nav-equipe');
    await attendre(async () => (await revoquerAppareilsListes()) > 0, 'le bouton de révocation', 15_000);
    // The revocation is acknowledged by the host before the phone's next turn is let run: a turn
    // that reached the service first would still be served, and the phone's clock runs no other.
    // The device list follows the owner's 2-second poll, so a row still listed is revoked again
    // until the phone's own session is among those cut off.
    await attendre(
      async () => {
        if (!/révoqué immédiatement\.$/.test(await texteFenetre('message-equipe'))) return false;
        await telephone.clock.runFor(4_500);
        if (await id('ecran-rejoindre-equipe').isVisible()) return true;
        await revoquerAppareilsListes();
        return false;
      },
      "retour à l'écran de connexion",
      30_000,
    );
    await expect.poll(() => id('erreur-rejoindre').innerText()).toBe('Session révoquée par le Propriétaire.');
  }, LONG);

  it('a revoked account is signed out at the next loop turn', async () => {
    await connexionDirecte('caisse1');
    await cliquerFenetre('nav-equipe');
    const ok = await fenetre.executer<boolean>(
      'const b = [...document.querySelectorAll("button")].find((x) => x.textContent.trim() === "Révoquer"); if (b) b.click(); return !!b;',
    );
    expect(ok).toBe(true);
    // The owner's next poll publishes the account's new state; the phone's next turn meets the refusal.
    await attendre(async () => {
      await telephone.clock.runFor(4_500);
      return id('ecran-rejoindre-equipe').isVisible();
    }, 'retour à l\'écran de connexion', 30_000);
    await expect.poll(() => id('erreur-rejoindre').innerText()).toMatch(/révoqué/);
  }, 240_000);

  it('a reader gets no create control and a read-only count', async () => {
    await cliquerFenetre('nav-equipe');
    await saisirFenetre('collab-nom', 'Luc Lecteur');
    await saisirFenetre('collab-id', 'lecteur1');
    await saisirFenetre('collab-mdp', 'initial2');
    await saisirFenetre('collab-pin', '112233');
    await fenetre.executer<string>(`
      const champ = document.querySelector('[data-testid="collab-role"]');
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(champ, 'lecteur');
      champ.dispatchEvent(new Event('change', { bubbles: true }));`);
    await cliquerFenetre('btn-creer-collab');
    await attendre(async () => /^\d{6}$/.test(await texteFenetre('code-invitation-genere')) && (await texteFenetre('code-invitation-genere')) !== code, 'un nouveau code', 30_000);
    const codeLecteur = await texteFenetre('code-invitation-genere');

    const autre = await navigateur!.newContext({ viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true, locale: 'fr-FR' });
    try {
      const page = await autre.newPage();
      const t = (testId: string) => page.getByTestId(testId);
      await page.goto(`http://collab.test:${port}/rejoindre-equipe?invite=${codeLecteur}`);
      await t('btn-verifier-invitation-wifi').tap();
      await personnaliser(page, { mdp: 'initial2', pin: '112233', nouveauMdp: 'lecture-9', nouveauPin: '445566' });
      await t('accueil').waitFor({ timeout: 120_000 });
      await expect.poll(() => t('statut-wifi-secondaire').innerText()).toBe('Connecté au Wi-Fi équipe · Luc Lecteur (Lecteur)');
      await t('barre-navigation-bas').locator('button').nth(1).click();
      await page.locator('[data-testid="espace-module"][data-module="module2"]').waitFor({ timeout: 30_000 });
      await expect.poll(() => t('ligne-compte').innerText()).toMatch(/ · Lecture seule$/);
      await expect.poll(() => page.getByRole('button', { name: /^Ajouter/ }).count()).toBe(0);
    } finally {
      await autre.close();
    }
  }, 240_000);
});

import { execFileSync, spawnSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { appelHttp, hacherSecret, premiereConnexionHttp } from '../support/collaborateur';
import * as etapes from '../support/etapesFenetre';
import { sel } from '../support/etapesFenetre';
import { attendre, binaireHote, environnementIsole, PiloteWebKit, type SessionFenetre } from '../support/webdriver';

/**
 * The owner's team screen in the real window, with the real LAN service: sharing switched on from
 * the page, a collaborator created and its QR code read back, a plain HTTP client joining and
 * changing data that reaches the owner's open list, then cut off by device and by account.
 */

const racine = mkdtempSync(join(tmpdir(), 'ferrolia-equipe-'));
const TABLE = 'catalogue_quincaillerie';

let pilote: PiloteWebKit | undefined;
let fenetre: SessionFenetre;
let portOccupe: Server | undefined;

const texte = (testId: string) => etapes.texte(fenetre, sel(testId), () => true, testId, 30_000);
const attendreTexte = (testId: string, accepte: (t: string) => boolean, quoi: string, delai = 30_000) =>
  etapes.texte(fenetre, sel(testId), accepte, `${testId} : ${quoi}`, delai);
const cliquer = (testId: string) => etapes.cliquer(fenetre, sel(testId));
const saisir = (testId: string, valeur: string) => etapes.saisir(fenetre, sel(testId), valeur);

/** Clicks the first button whose text is exactly this one. */
async function cliquerBouton(libelle: string) {
  const ok = await fenetre.executer<boolean>(
    'const b = [...document.querySelectorAll("button")].find((x) => x.textContent.trim() === arguments[0]); if (b) b.click(); return !!b;',
    libelle,
  );
  expect(ok, libelle).toBe(true);
}

/** Fills the creation form and submits it; waits for the creation message. */
async function creerCollaborateur(nom: string, identifiant: string, motDePasse: string, pin: string) {
  await saisir('collab-nom', nom);
  await saisir('collab-id', identifiant);
  await saisir('collab-mdp', motDePasse);
  await saisir('collab-pin', pin);
  await cliquer('btn-creer-collab');
  await attendreTexte('message-equipe', (t) => t.startsWith('Collaborateur créé'), 'collaborateur créé');
}

const hacher = hacherSecret;
const appel = appelHttp;

/** Holds port 47820 when it is free, so the service must take one of the next ones. */
function tenirPort(): Promise<Server | undefined> {
  return new Promise((fini) => {
    const s = createServer();
    s.once('error', () => fini(undefined));
    s.listen(47820, '0.0.0.0', () => fini(s));
  });
}

describe.skipIf(!existsSync(binaireHote))("Équipe & Wi-Fi local dans la fenêtre", () => {
  beforeAll(async () => {
    portOccupe = await tenirPort();
    pilote = await PiloteWebKit.demarrer({
      env: environnementIsole(racine, { XDG_DATA_HOME: join(racine, 'donnees'), XDG_CONFIG_HOME: join(racine, 'config'), TMPDIR: racine }),
      cwd: racine,
    });
    fenetre = await pilote.ouvrirFenetre();
    await saisir('champ-pin', '123456');
    await cliquer('bouton-creer-proprietaire');
    await cliquer('nav-equipe');
    await fenetre.trouver(sel('ecran-equipe'), 30_000);
  }, 120_000);

  afterAll(async () => {
    try {
      await fenetre?.fermer();
    } catch {
      // Already closed.
    }
    await pilote?.arreter();
    portOccupe?.close();
    rmSync(racine, { recursive: true, force: true });
  });

  let base = '';
  let lien = '';
  let code = '';
  let jeton = '';

  it('switches sharing on, on the next port when 47820 is held', async () => {
    await expect.poll(() => texte('badge-serveur-wifi')).toBe('Serveur Wi-Fi arrêté');
    await cliquer('btn-toggle-wifi');
    const badge = await attendreTexte('badge-serveur-wifi', (t) => t.startsWith('Actif · http://'), 'actif');
    base = badge.slice('Actif · '.length);
    const port = Number(new URL(base).port);
    expect(port).toBeGreaterThanOrEqual(47821);
    expect(port).toBeLessThanOrEqual(47829);
    const attendu = `Partage Wi-Fi local actif sur ${base}. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.`;
    await attendreTexte('message-equipe', (t) => t === attendu, 'message de démarrage');
    await expect.poll(() => texte('btn-toggle-wifi')).toBe('Arrêter le partage Wi-Fi');
  }, 60_000);

  it('a second start of the program leaves at once; the first window and its one LAN service go on', async () => {
    const debut = Date.now();
    const second = spawnSync(binaireHote, [], {
      env: environnementIsole(racine, { XDG_DATA_HOME: join(racine, 'donnees'), XDG_CONFIG_HOME: join(racine, 'config'), TMPDIR: racine }),
      cwd: racine,
      timeout: 20_000,
    });
    expect(second.status, String(second.stderr)).toBe(0);
    expect(Date.now() - debut).toBeLessThan(5_000);
    expect(String(second.stderr)).toBe('');
    // The first window still answers and its one service still runs on its port.
    expect(await texte('badge-serveur-wifi')).toBe(`Actif · ${base}`);
    expect((await appel(base, '/api/wifi/info')).statut).toBe(200);
  }, 60_000);

  it('creates a collaborator whose QR code reads back as the link', async () => {
    await creerCollaborateur('Awa Ndinga', 'Caisse1', 'initial1', '246810');
    code = await attendreTexte('code-invitation-genere', (t) => /^\d{6}$/.test(t), 'un code');
    lien = await texte('lien-invitation-genere');
    expect(lien).toBe(`${base}/rejoindre-equipe?invite=${code}`);
    await expect.poll(() => texte('message-equipe')).toBe(`Collaborateur créé (premier accès protégé). Invitation ${code} valable 15 minutes prête.`);

    // Element screenshots hang in this driver: the page draws the image on a canvas and hands back its pixels.
    const image = await fenetre.executerAsync<{ l: number; h: number; gris: number[] } | { erreur: string }>(`
      const img = document.querySelector('[data-testid="qr-invitation-wifi"]');
      await img.decode();
      const c = document.createElement('canvas');
      c.width = 300; c.height = 300;
      const g = c.getContext('2d');
      g.fillStyle = '#fff'; g.fillRect(0, 0, 300, 300);
      g.drawImage(img, 50, 50, 200, 200);
      const d = g.getImageData(0, 0, 300, 300).data;
      const gris = [];
      for (let i = 0; i < d.length; i += 4) gris.push(d[i + 1]);
      return { l: 300, h: 300, gris };`);
    if ('erreur' in image) throw new Error(image.erreur);
    const fichier = join(racine, 'qr.pgm');
    writeFileSync(fichier, Buffer.concat([Buffer.from(`P5 ${image.l} ${image.h} 255\n`), Buffer.from(image.gris)]));
    expect(execFileSync('zbarimg', ['--raw', '-q', fichier]).toString('utf8').trim()).toBe(lien);
  }, 90_000);

  it('a plain HTTP client joins, personalises, signs in, and its change reaches the open list under its name', async () => {
    jeton = await premiereConnexionHttp(base, code, {
      identifiant: 'caisse1', mdp: 'initial1', pin: '246810', nouveauMdp: 'perso-22', nouveauPin: '135790', appareil: 'Client HTTP',
    });

    await attendre(
      async () => (await fenetre.executer<string>('return document.body.innerText;')).includes('Appareils secondaires connectés (1)'),
      'le client connecté dans la liste des appareils',
      15_000,
    );
    await attendre(
      async () => (await fenetre.executer<string>('return document.body.innerText;')).includes('Personnalisé'),
      'le premier accès revenu du service',
      15_000,
    );

    await cliquer('nav-module1');
    await fenetre.trouver('[data-testid="etat-liste"], table, .zelvar-liste', 30_000);
    const op = randomUUID();
    const fiche = { id: randomUUID(), op_uuid: op, code_article: 'ART-WIFI-1', designation: 'Ciment posé depuis le téléphone', prix_achat: 4000, prix_unitaire: 5000 };
    const envoi = await appel(base, '/api/wifi/mutate', { op_uuid: op, type: 'upsert', table: TABLE, record: fiche }, jeton);
    expect(envoi.statut, JSON.stringify(envoi.corps)).toBe(200);
    await attendre(
      async () => (await fenetre.executer<string>('return document.body.innerText;')).includes('Ciment posé depuis le téléphone'),
      'la fiche du collaborateur dans la liste ouverte',
      15_000,
    );
    const journal = await fenetre.executerAsync<{ action: string; utilisateur: string; cible: string }[]>(`
      const db = await new Promise((ok, ko) => { const r = indexedDB.open('zelvar_com_zelvar_ferrolia'); r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
      const tout = await new Promise((ok) => { const r = db.transaction('journal').objectStore('journal').getAll(); r.onsuccess = () => ok(r.result); });
      db.close();
      return tout.map((e) => ({ action: e.action, utilisateur: e.utilisateur, cible: e.cible }));`);
    expect(journal).toContainEqual({ action: 'CREATION', utilisateur: 'caisse1', cible: `${TABLE}:${fiche.id}` });
  }, 120_000);

  it("keeps taking the collaborator's changes while the owner's session is locked", async () => {
    await cliquer('bouton-verrouiller');
    await fenetre.trouver(sel('login-pin'), 30_000);
    // Two accounts are active now: the lock screen stays on the owner who locked, whatever their ids.
    const proprietaire = await fenetre.executerAsync<string>(`
      const db = await new Promise((ok, ko) => { const r = indexedDB.open('zelvar_com_zelvar_ferrolia'); r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
      const tous = await new Promise((ok) => { const r = db.transaction('comptes').objectStore('comptes').getAll(); r.onsuccess = () => ok(r.result); });
      db.close();
      return tous.find((c) => c.role === 'proprietaire').identifiant;`);
    await expect.poll(() => fenetre.executer<string>('return document.querySelector(arguments[0]).value;', sel('login-identifiant'))).toBe(proprietaire);
    const op = randomUUID();
    const envoi = await appel(base, '/api/wifi/mutate', { op_uuid: op, type: 'upsert', table: TABLE, record: { id: op, op_uuid: op, designation: 'Tôle ondulée pendant le verrou' } }, jeton);
    expect(envoi.statut).toBe(200);
    await attendre(
      () =>
        fenetre.executerAsync<boolean>(`
          const db = await new Promise((ok, ko) => { const r = indexedDB.open('zelvar_com_zelvar_ferrolia'); r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
          const f = await new Promise((ok) => { const r = db.transaction(arguments[0]).objectStore(arguments[0]).get(arguments[1]); r.onsuccess = () => ok(r.result); });
          db.close();
          return f !== undefined;`, TABLE, op),
      'la fiche enregistrée pendant le verrou',
      15_000,
    );
    await saisir('login-pin', '123456');
    await cliquer('bouton-deverrouiller');
    await fenetre.trouver(sel('accueil'), 30_000);
  }, 60_000);

  it("a table far larger than a script message reaches the collaborator: the publication goes to the host in parts", async () => {
    // Written behind the store's back, then read afresh by a reload (the service and the session stay).
    const octets = await fenetre.executerAsync<number>(`
      const db = await new Promise((ok, ko) => { const r = indexedDB.open('zelvar_com_zelvar_ferrolia'); r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
      const tx = db.transaction(arguments[0], 'readwrite');
      const instant = new Date().toISOString();
      let octets = 0;
      for (let i = 0; i < 800; i++) {
        const f = { id: 'lot-' + i, op_uuid: 'op-lot-' + i, version_enregistrement: 1, cree_le: instant, modifie_le: instant, est_exemple: false,
          est_formation: false, code_article: 'LOT-' + i, designation: 'Tôle galvanisée « ondulée » 2 m, lot ' + i, prix_achat: 100 + i, prix_unitaire: 150 + i };
        octets += JSON.stringify(f).length;
        tx.objectStore(arguments[0]).put(f);
      }
      await new Promise((ok, ko) => { tx.oncomplete = ok; tx.onerror = () => ko(tx.error); });
      db.close();
      return octets;`, TABLE);
    expect(octets).toBeGreaterThan(2 * 65_536);
    await fenetre.recharger();
    await fenetre.trouver(sel('accueil'), 30_000);
    let fiches: { id: string; designation?: string }[] = [];
    await attendre(
      async () => {
        const r = await appel(base, '/api/wifi/snapshot', undefined, jeton);
        fiches = ((r.corps.tables as Record<string, typeof fiches> | undefined)?.[TABLE] ?? []).filter((f) => f.id.startsWith('lot-'));
        return fiches.length === 800;
      },
      'les 800 fiches chez le collaborateur',
      30_000,
    );
    expect(fiches.find((f) => f.id === 'lot-799')?.designation).toBe('Tôle galvanisée « ondulée » 2 m, lot 799');
    // The collaborator's own earlier change is still there beside them.
    const r = await appel(base, '/api/wifi/snapshot', undefined, jeton);
    expect(JSON.stringify(r.corps.tables)).toContain('Tôle ondulée pendant le verrou');
  }, 120_000);

  it('revoking the device removes its row and refuses its next request', async () => {
    await cliquer('nav-equipe');
    await fenetre.trouver(sel('ecran-equipe'), 30_000);
    await cliquerBouton('Révoquer cet appareil');
    await attendreTexte('message-equipe', (t) => t === 'Appareil « caisse1 (Client HTTP) » déconnecté et révoqué immédiatement.', 'révoqué');
    await expect.poll(() => fenetre.executer<string>('return document.body.innerText;')).toContain('Appareils secondaires connectés (0)');
    expect((await appel(base, '/api/wifi/snapshot', undefined, jeton)).statut).toBe(401);
  }, 60_000);

  it('revoking the account refuses its sessions after the next poll', async () => {
    const salt = await appel(base, '/api/wifi/salt?identifiant=caisse1');
    const s = String(salt.corps.sel_hex);
    const connexion = await appel(base, '/api/wifi/login', {
      identifiant: 'caisse1', pin_hash_hex: hacher('135790', s), mot_de_passe_hash_hex: hacher('perso-22', s), device_label: 'Second client',
    });
    expect(connexion.statut, JSON.stringify(connexion.corps)).toBe(200);
    const second = String(connexion.corps.token);
    expect((await appel(base, '/api/wifi/snapshot', undefined, second)).statut).toBe(200);
    await cliquerBouton('Révoquer');
    await attendreTexte('message-equipe', (t) => t === 'Accès de caisse1 révoqué immédiatement.', 'compte révoqué');
    await attendre(async () => (await appel(base, '/api/wifi/snapshot', undefined, second)).statut === 401, '401 après la publication', 10_000);
  }, 60_000);

  it('stays active across a reload, then stops and closes the port', async () => {
    await fenetre.recharger();
    await cliquer('nav-equipe');
    await attendreTexte('badge-serveur-wifi', (t) => t === `Actif · ${base}`, 'toujours actif');
    await cliquer('btn-toggle-wifi');
    await attendreTexte('badge-serveur-wifi', (t) => t === 'Serveur Wi-Fi arrêté', 'arrêté');
    await attendreTexte('message-equipe', (t) => t === 'Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.', "message d'arrêt");
    await expect(fetch(`${base}/api/wifi/info`)).rejects.toThrow();
  }, 60_000);

  it('an invitation made while stopped points at the page; starting the service moves its link and QR code there', async () => {
    await creerCollaborateur('Paul Mbemba', 'depot2', 'initial2', '112233');
    const codeArrete = await texte('code-invitation-genere');
    await expect.poll(() => texte('lien-invitation-genere')).toBe(`zelvar://app/rejoindre-equipe?invite=${codeArrete}`);
    const qrAvant = await fenetre.executer<string>('return document.querySelector(\'[data-testid="qr-invitation-wifi"]\').src;');
    await cliquer('btn-toggle-wifi');
    const badge = await attendreTexte('badge-serveur-wifi', (t) => t.startsWith('Actif · http://'), 'actif');
    const lienActif = `${badge.slice('Actif · '.length)}/rejoindre-equipe?invite=${codeArrete}`;
    await attendreTexte('lien-invitation-genere', (t) => t === lienActif, 'le lien du service');
    await expect.poll(() => fenetre.executer<string>('return document.querySelector(\'[data-testid="qr-invitation-wifi"]\').src;')).not.toBe(qrAvant);
    await expect.poll(() => fenetre.executer<string>('return document.querySelector(".zelvar-message-invitation").textContent;')).toContain(lienActif);
    await cliquer('btn-toggle-wifi');
    await attendreTexte('badge-serveur-wifi', (t) => t === 'Serveur Wi-Fi arrêté', 'arrêté');
  }, 60_000);
});

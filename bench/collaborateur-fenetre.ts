/**
 * The owner's real window and a collaborator's phone (Debian's Chromium at http://collab.test:{port}/,
 * not a secure context) working together through the LAN service:
 * - the owner's sale saved in the window until its row shows in the collaborator's open list;
 * - the collaborator's sale saved on the phone until its row shows in the owner's open list;
 * - 200 changes queued on the phone while the service is unreachable, from the network coming back
 *   (a sync asked at once) to the service's answer to the last one, beside the same 200 changes
 *   posted by Node one after the other with the phone's token.
 *
 *   npx vite-node bench/collaborateur-fenetre.ts [changes]   (FERROLIA_HOTE=<host>, default build/host/ferrolia)
 *
 * Starts Xvfb itself when DISPLAY is empty.
 */
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { assurerAffichage } from './affichage';
import { mediane } from './commun.mjs';
import { basculerPartage, inviterCollaborateur, personnaliser, portPartage } from '../tests/e2e/support/collaborateur';
import { lancerChromiumCollaborateur } from '../tests/e2e/support/navigateur';
import { attendre, binaireHote, environnementIsole, PiloteWebKit, type SessionFenetre } from '../tests/e2e/support/webdriver';

const CHANGEMENTS = Number(process.argv[2] ?? 20);
const FILE = 200;
const TABLE_VENTES = 'ventes_quincaillerie';
const sel = (t: string) => `[data-testid="${t}"]`;
const p95 = (v: number[]) => [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.ceil(v.length * 0.95) - 1)]!;
const s = (v: number) => `${(v / 1000).toFixed(2)} s`;
const charge = () => loadavg().map((c) => c.toFixed(2)).join(' ');

/**
 * A random pause up to one period of the other side's loop: saves made at a steady pace would
 * otherwise fall at the same point of that loop every time and measure a single delay.
 */
const dephaser = (periode: number) => new Promise((r) => setTimeout(r, Math.random() * periode));

async function cliquer(f: SessionFenetre, selecteur: string) {
  await f.cliquer(await f.trouver(selecteur, 60_000));
}

async function saisir(f: SessionFenetre, testId: string, valeur: string) {
  await f.saisir(await f.trouver(sel(testId), 60_000), valeur);
}

/** True once the owner's screen shows the text (each driver call waits up to 5 s in the page). */
function dansFenetre(f: SessionFenetre, texte: string) {
  return attendre(
    () => f.executerAsync<boolean>(`const fin = Date.now() + 5000; while (Date.now() < fin) { if (document.body.innerText.includes(arguments[0])) return true; await new Promise((r) => setTimeout(r, 20)); } return false;`, texte),
    texte,
    60_000,
  );
}

/** The sales workspace open, its search narrowed to the bench's rows (only rows in view are drawn). */
async function ventesTelephone(page: Page, filtre: string) {
  await page.getByTestId('barre-navigation-bas').locator('button').nth(1).click();
  await page.locator('[data-testid="espace-module"][data-module="module2"]').waitFor({ timeout: 60_000 });
  await page.locator('input.zelvar-recherche').first().fill(filtre);
}

async function ventesFenetre(f: SessionFenetre, filtre: string) {
  await cliquer(f, sel('nav-module2'));
  await f.trouver('[data-testid="espace-module"][data-module="module2"]', 60_000);
  await f.saisir(await f.trouver('input.zelvar-recherche', 60_000), filtre);
}

async function principal() {
  if (!existsSync(binaireHote)) throw new Error(`Hôte introuvable : ${binaireHote}`);
  const arreterAffichage = await assurerAffichage(122);
  const home = mkdtempSync(join(tmpdir(), 'ferrolia-bench-collaborateur-fenetre-'));
  const pilote = await PiloteWebKit.demarrer({
    env: environnementIsole(home, { XDG_DATA_HOME: join(home, 'donnees'), XDG_CONFIG_HOME: join(home, 'config'), TMPDIR: home }),
    cwd: home,
  });
  const navigateur = await lancerChromiumCollaborateur();
  try {
    console.log(`Charge de la machine : ${charge()}`);
    const f = await pilote.ouvrirFenetre(binaireHote);
    await saisir(f, 'champ-pin', '123456');
    await cliquer(f, sel('bouton-creer-proprietaire'));
    await basculerPartage(f, 'actif');
    const port = await portPartage(f);
    const code = await inviterCollaborateur(f, { nom: 'Banc Caisse', identifiant: 'banc1', mdp: 'initial1', pin: '246810' });

    const contexte = await navigateur.newContext({ viewport: { width: 360, height: 740 }, hasTouch: true, isMobile: true, locale: 'fr-FR' });
    const page = await contexte.newPage();
    await page.goto(`http://collab.test:${port}/rejoindre-equipe?invite=${code}`);
    await page.getByTestId('btn-verifier-invitation-wifi').tap();
    await page.getByTestId('wifi-login-identifiant').waitFor({ timeout: 60_000 });
    await personnaliser(page, { mdp: 'initial1', pin: '246810', nouveauMdp: 'perso-22', nouveauPin: '135790' });
    await page.getByTestId('accueil').waitFor({ timeout: 120_000 });

    // The owner's saves until the row shows on the phone (its loop pulls every 4 s).
    await ventesTelephone(page, 'Banc');
    await ventesFenetre(f, 'Banc');
    const versTelephone: number[] = [];
    for (let i = 0; i < CHANGEMENTS; i++) {
      const client = `Banc proprio ${i}`;
      await cliquer(f, 'button[aria-label="Ajouter Vente / Facture"]');
      await saisir(f, 'champ-nom_client', client);
      await saisir(f, 'champ-code_article', 'Ciment CPJ 42.5');
      await saisir(f, 'champ-quantite', '2');
      await saisir(f, 'champ-prix_unitaire', '5000');
      await saisir(f, 'champ-montant_verse', '10000');
      const bouton = await f.trouver(sel('enregistrer-fiche'), 60_000);
      await dephaser(4000);
      const debut = Date.now();
      await f.cliquer(bouton);
      try {
        // At phone width the list shows no client column: its count of rows says the row is in.
        await page.waitForFunction(
          (n) => Number(document.querySelector('[data-testid="ligne-compte"]')?.textContent?.replace(/\D/g, '')) === n,
          i + 1,
          { timeout: 60_000, polling: 20 },
        );
      } catch (e) {
        const fenetre = await f.executer<string>('return document.body.innerText;');
        throw new Error(`${String(e)}\nFenêtre : ${fenetre.slice(0, 800)}\nTéléphone : ${(await page.evaluate(() => document.body.innerText)).slice(0, 800)}`);
      }
      versTelephone.push(Date.now() - debut);
    }
    console.log(`Vente du Propriétaire (fenêtre) jusqu'à la liste ouverte du collaborateur (${CHANGEMENTS}) : médiane ${s(mediane(versTelephone))}, p95 ${s(p95(versTelephone))}, pire ${s(Math.max(...versTelephone))} (objectif p95 ≤ 5 s ; boucle du téléphone toutes les 4 s)`);

    // The collaborator's saves until the row shows in the owner's list (the owner polls every 2 s).
    const versFenetre: number[] = [];
    const enregistrements: number[] = [];
    for (let i = 0; i < Math.ceil(CHANGEMENTS / 2); i++) {
      const client = `Banc collab ${i}`;
      await page.getByRole('button', { name: /^Ajouter/ }).first().click();
      await page.getByTestId('champ-nom_client').fill(client);
      await page.getByTestId('champ-code_article').fill('Ciment CPJ 42.5');
      await page.getByTestId('champ-quantite').fill('2');
      await page.getByTestId('champ-prix_unitaire').fill('5000');
      await page.getByTestId('champ-montant_verse').fill('10000');
      await dephaser(2000);
      const debut = Date.now();
      await page.getByTestId('enregistrer-fiche').click();
      await page.getByTestId('formulaire-fiche').waitFor({ state: 'detached', timeout: 60_000 });
      enregistrements.push(Date.now() - debut);
      await dansFenetre(f, client);
      versFenetre.push(Date.now() - debut);
    }
    console.log(`Vente du collaborateur (téléphone) jusqu'à la liste ouverte du Propriétaire (${versFenetre.length}) : médiane ${s(mediane(versFenetre))}, p95 ${s(p95(versFenetre))}, pire ${s(Math.max(...versFenetre))} (objectif p95 ≤ 2,5 s ; sondage du Propriétaire toutes les 2 s)`);
    console.log(`  dont l'enregistrement sur le téléphone (clic jusqu'au formulaire fermé, réponse du service reçue) : médiane ${s(mediane(enregistrements))}`);

    // 200 changes queued while the phone cannot reach the service, then the network back.
    const jeton = await page.evaluate(() => sessionStorage.getItem('zelvar-wifi-secondary-token'));
    const appel = async (chemin: string, corps?: unknown) => {
      const r = await fetch(`http://127.0.0.1:${port}${chemin}`, {
        method: corps === undefined ? 'GET' : 'POST',
        headers: { 'content-type': 'application/json', authorization: `Bearer ${jeton}` },
        body: corps === undefined ? undefined : JSON.stringify(corps),
      });
      return (await r.json()) as Record<string, unknown>;
    };
    const compte = (await appel('/api/wifi/snapshot')).compte as { id: string };
    const fiche = (op: string, client: string) => ({
      id: op, op_uuid: op, nom_client: client, code_article: 'Ciment CPJ 42.5', quantite: 1, prix_unitaire: 5000, montant_verse: 5000,
    });
    await page.route('**/api/wifi/**', (route) => route.abort());
    const derniere = await page.evaluate(
      ({ compte_id, table, n, modele }) =>
        new Promise<string>((ok, ko) => {
          const r = indexedDB.open('zelvar_wifi_brouillons');
          r.onerror = () => ko(r.error);
          r.onsuccess = () => {
            const tx = r.result.transaction('operations', 'readwrite');
            let op = '';
            for (let i = 0; i < n; i++) {
              op = `file-${i}-${Math.random().toString(36).slice(2)}`;
              tx.objectStore('operations').add({ op_uuid: op, type: 'upsert', table, record: { ...modele, id: op, op_uuid: op, nom_client: `Banc file ${i}` }, cree_le: new Date().toISOString(), compte_id });
            }
            tx.oncomplete = () => (r.result.close(), ok(op));
            tx.onerror = () => ko(tx.error);
          };
        }),
      { compte_id: compte.id, table: TABLE_VENTES, n: FILE, modele: fiche('', '') },
    );
    let reponses = 0;
    let fin = 0;
    page.on('response', (r) => {
      if (!r.url().endsWith('/api/wifi/mutate') || r.status() !== 200) return;
      reponses++;
      if (r.request().postData()?.includes(derniere)) fin = Date.now();
    });
    await page.unroute('**/api/wifi/**');
    const debutRejeu = Date.now();
    await page.getByTestId('btn-sync-wifi-maintenant').click();
    await attendre(async () => fin > 0, 'la dernière opération de la file', 120_000);
    const rejeu = fin - debutRejeu;

    const debutDirect = Date.now();
    for (let i = 0; i < FILE; i++) {
      const op = `direct-${i}-${Math.random().toString(36).slice(2)}`;
      const r = await appel('/api/wifi/mutate', { op_uuid: op, type: 'upsert', table: TABLE_VENTES, record: fiche(op, `Banc direct ${i}`) });
      if (r.ok !== true) throw new Error(`Changement refusé : ${JSON.stringify(r)}`);
    }
    const direct = Date.now() - debutDirect;
    console.log(`Rejeu de ${FILE} opérations en file (retour du réseau jusqu'à la réponse du service à la dernière ; ${reponses} réponses vues) : ${s(rejeu)} (objectif ≤ 3 s)`);
    console.log(`  référence : les mêmes ${FILE} changements postés par Node l'un après l'autre : ${s(direct)}`);
    console.log(`Charge de la machine à la fin : ${charge()}`);
    await contexte.close();
    await f.fermer();
  } finally {
    await navigateur.close();
    await pilote.arreter();
    rmSync(home, { recursive: true, force: true });
    arreterAffichage();
  }
}

await principal();

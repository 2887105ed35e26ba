import { pbkdf2Sync, randomBytes } from 'node:crypto';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { expect } from 'vitest';
import { attendre, type SessionFenetre } from './webdriver';

/** Steps shared by the collaborator flows and benchmarks: the owner's window shares, a phone joins. */

const sel = (testId: string) => `[data-testid="${testId}"]`;

async function texteFenetre(fenetre: SessionFenetre, testId: string): Promise<string> {
  return fenetre.texte(await fenetre.trouver(sel(testId), 30_000));
}

async function saisirFenetre(fenetre: SessionFenetre, testId: string, valeur: string) {
  await fenetre.saisir(await fenetre.trouver(sel(testId), 30_000), valeur);
}

/** Sharing on or off from the team screen, waiting for the badge to say so. */
export async function basculerPartage(fenetre: SessionFenetre, attendu: 'actif' | 'arrete') {
  await fenetre.cliquer(await fenetre.trouver(sel('nav-equipe'), 30_000));
  await fenetre.cliquer(await fenetre.trouver(sel('btn-toggle-wifi'), 30_000));
  await attendre(async () => {
    const badge = await texteFenetre(fenetre, 'badge-serveur-wifi');
    return attendu === 'actif' ? badge.startsWith('Actif · http://') : badge === 'Serveur Wi-Fi arrêté';
  }, `partage ${attendu}`, 30_000);
}

/** The port of the running service, read from the team screen's badge. */
export async function portPartage(fenetre: SessionFenetre): Promise<number> {
  return Number(new URL((await texteFenetre(fenetre, 'badge-serveur-wifi')).slice('Actif · '.length)).port);
}

/** Creates a collaborator from the team screen and gives back its invitation code. */
export async function inviterCollaborateur(
  fenetre: SessionFenetre,
  c: { nom: string; identifiant: string; mdp: string; pin: string },
  ancienCode = '',
): Promise<string> {
  await saisirFenetre(fenetre, 'collab-nom', c.nom);
  await saisirFenetre(fenetre, 'collab-id', c.identifiant);
  await saisirFenetre(fenetre, 'collab-mdp', c.mdp);
  await saisirFenetre(fenetre, 'collab-pin', c.pin);
  await fenetre.cliquer(await fenetre.trouver(sel('btn-creer-collab'), 30_000));
  let code = '';
  await attendre(async () => {
    code = await texteFenetre(fenetre, 'code-invitation-genere');
    return /^\d{6}$/.test(code) && code !== ancienCode;
  }, 'un code', 30_000);
  // The code shows before the page has handed the new account to the service; its message follows.
  await attendre(async () => (await texteFenetre(fenetre, 'message-equipe')).includes(`Invitation ${code} valable`), "l'invitation prête", 30_000);
  return code;
}

/** The first-access form: initial password and PIN, the personal ones twice, then the submit button. */
export async function personnaliser(page: Page, e: { mdp: string; pin: string; nouveauMdp: string; nouveauPin: string }) {
  const t = (testId: string) => page.getByTestId(testId);
  await t('wifi-login-mdp').fill(e.mdp);
  await t('wifi-login-pin').fill(e.pin);
  await t('wifi-new-mdp').fill(e.nouveauMdp);
  await t('wifi-new-mdp-confirm').fill(e.nouveauMdp);
  await t('wifi-new-pin').fill(e.nouveauPin);
  await t('wifi-new-pin-confirm').fill(e.nouveauPin);
  await t('btn-connexion-collaborateur-wifi').tap();
}

/** A secret hashed as the page hashes credentials (PBKDF2-HMAC-SHA-256, 600 000 iterations). */
export function hacherSecret(secret: string, selHex: string): string {
  return pbkdf2Sync(secret, Buffer.from(selHex, 'hex'), 600_000, 32, 'sha256').toString('hex');
}

/** One call to the LAN service from a plain HTTP client: its status and JSON body. */
export async function appelHttp(base: string, chemin: string, corps?: unknown, jeton?: string) {
  const r = await fetch(`${base}${chemin}`, {
    method: corps === undefined ? 'GET' : 'POST',
    headers: { 'content-type': 'application/json', ...(jeton ? { authorization: `Bearer ${jeton}` } : {}) },
    body: corps === undefined ? undefined : JSON.stringify(corps),
  });
  return { statut: r.status, corps: (await r.json()) as Record<string, unknown> };
}

/** A plain HTTP client joins with the invitation and signs in for the first time with its own password and PIN; gives its token. */
export async function premiereConnexionHttp(
  base: string,
  code: string,
  c: { identifiant: string; mdp: string; pin: string; nouveauMdp: string; nouveauPin: string; appareil: string },
): Promise<string> {
  const rejoint = await appelHttp(base, '/api/wifi/rejoindre', { code, device_label: c.appareil });
  if (rejoint.statut !== 200) throw new Error(`rejoindre : ${rejoint.statut} ${JSON.stringify(rejoint.corps)}`);
  const selInitial = String(rejoint.corps.sel_hex);
  const nouveauSel = randomBytes(16).toString('hex');
  const connexion = await appelHttp(base, '/api/wifi/login', {
    identifiant: c.identifiant,
    pin_hash_hex: hacherSecret(c.pin, selInitial),
    mot_de_passe_hash_hex: hacherSecret(c.mdp, selInitial),
    nouveau_sel_hex: nouveauSel,
    nouveau_pin_hash_hex: hacherSecret(c.nouveauPin, nouveauSel),
    nouveau_mdp_hash_hex: hacherSecret(c.nouveauMdp, nouveauSel),
    code_invite: code,
    device_label: c.appareil,
  });
  if (connexion.statut !== 200) throw new Error(`connexion : ${connexion.statut} ${JSON.stringify(connexion.corps)}`);
  return String(connexion.corps.token);
}

/** The owner's stored sales, read from the window's database. */
export function ventesProprietaire(fenetre: SessionFenetre) {
  return fenetre.executerAsync<{ id: string; nom_client: string; quantite: unknown; version_enregistrement: number }[]>(`
    const db = await new Promise((ok, ko) => { const r = indexedDB.open('zelvar_com_zelvar_ferrolia'); r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
    const tout = await new Promise((ok) => { const r = db.transaction('ventes_quincaillerie').objectStore('ventes_quincaillerie').getAll(); r.onsuccess = () => ok(r.result); });
    db.close();
    return tout.map((f) => ({ id: f.id, nom_client: f.nom_client, quantite: f.quantite, version_enregistrement: f.version_enregistrement }));`);
}

/** A sale recorded from the phone's open sales list; the answer its message line gives. */
export async function enregistrerVente(page: Page, client: string): Promise<string> {
  const t = (testId: string) => page.getByTestId(testId);
  await page.getByRole('button', { name: /^Ajouter/ }).first().click();
  await t('champ-nom_client').fill(client);
  await t('champ-code_article').fill('Ciment CPJ 42.5');
  await t('champ-quantite').fill('2');
  await t('champ-prix_unitaire').fill('5000');
  await t('champ-montant_verse').fill('10000');
  await t('enregistrer-fiche').click();
  // Saved (or refused): the form closes or shows why; the message line then holds this save's answer.
  await t('formulaire-fiche').waitFor({ state: 'detached', timeout: 30_000 });
  let message = '';
  try {
    await expect
      .poll(async () => (message = await t('message-espace').locator('span').innerText().catch(() => '')), { timeout: 30_000 })
      .toMatch(/Enregistrement créé avec succès\.|Hors ligne/);
  } catch (e) {
    throw new Error(`${String(e)}\nPage : ${(await page.evaluate(() => document.body.innerText)).slice(0, 600)}`);
  }
  return message;
}

/**
 * A phone that joins with an invitation code at first access (initial password "initial1" and PIN
 * "246810", personal ones "perso-22" and "135790") and waits on its home screen.
 */
export async function telephoneInvite(
  navigateur: Browser,
  port: number,
  code: string,
  taille: { width: number; height: number } = { width: 390, height: 844 },
): Promise<{ contexte: BrowserContext; page: Page }> {
  const contexte = await navigateur.newContext({ viewport: taille, hasTouch: true, isMobile: true, locale: 'fr-FR' });
  const page = await contexte.newPage();
  await page.goto(`http://collab.test:${port}/rejoindre-equipe?invite=${code}`);
  await page.getByTestId('btn-verifier-invitation-wifi').tap();
  await page.getByTestId('wifi-new-mdp').waitFor({ timeout: 30_000 });
  await personnaliser(page, { mdp: 'initial1', pin: '246810', nouveauMdp: 'perso-22', nouveauPin: '135790' });
  await page.getByTestId('accueil').waitFor({ timeout: 120_000 });
  return { contexte, page };
}

import { execFileSync, spawnSync } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { appelHttp as appel, basculerPartage, inviterCollaborateur, premiereConnexionHttp } from '../support/collaborateur';
import { sel } from '../support/etapesFenetre';
import { attendre, binaireHote, environnementIsole, PiloteWebKit, type SessionFenetre } from '../support/webdriver';

/**
 * The LAN service's data folder on a small tmpfs that fills up: a collaborator's change the disk
 * cannot take is answered 503 and never acknowledged, the owner's team screen says so, and once
 * space is back every acknowledged change survives a kill -9 of the host and a restart.
 * Mounting needs root: elsewhere the suite says why it skips.
 */

const root = process.getuid?.() === 0;
const racine = mkdtempSync(join(tmpdir(), 'ferrolia-disque-'));
const donnees = join(racine, 'donnees');
// Only the service's own folder is on the small disk; the page's database stays where it was.
const disque = join(donnees, 'ZELVAR');
const remplissage = join(disque, 'remplissage');
const TABLE = 'catalogue_quincaillerie';
const MESSAGE = "Enregistrement impossible sur l'appareil maître (disque plein ?).";

let pilote: PiloteWebKit | undefined;
let fenetre: SessionFenetre;
let monte = false;

if (!root) console.warn('disque-plein.e2e : ignoré, monter un tmpfs demande les droits root.');

async function ouvrirFenetre() {
  pilote = await PiloteWebKit.demarrer({
    env: environnementIsole(racine, { XDG_DATA_HOME: donnees, XDG_CONFIG_HOME: join(racine, 'config'), TMPDIR: racine }),
    cwd: racine,
  });
  fenetre = await pilote.ouvrirFenetre();
}

const cliquer = async (testId: string) => fenetre.cliquer(await fenetre.trouver(sel(testId), 30_000));
const saisir = async (testId: string, valeur: string) => fenetre.saisir(await fenetre.trouver(sel(testId), 30_000), valeur);


/** Fills the tmpfs to the last byte. */
function remplir() {
  spawnSync('dd', ['if=/dev/zero', `of=${remplissage}`, 'bs=64k'], { stdio: 'ignore' });
}

async function designationsProprietaire(): Promise<string[]> {
  return fenetre.executerAsync<string[]>(`
    const db = await new Promise((ok, ko) => { const r = indexedDB.open('zelvar_com_zelvar_ferrolia'); r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
    const tout = await new Promise((ok) => { const r = db.transaction('${TABLE}').objectStore('${TABLE}').getAll(); r.onsuccess = () => ok(r.result); });
    db.close();
    return tout.map((f) => f.designation);`);
}

describe.skipIf(!root || !existsSync(binaireHote))('Wi-Fi local sur un disque plein', () => {
  beforeAll(async () => {
    mkdirSync(disque, { recursive: true });
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=4m', 'tmpfs', disque]);
    monte = true;
    await ouvrirFenetre();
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
    if (monte) spawnSync('umount', ['-l', disque]);
    rmSync(racine, { recursive: true, force: true });
  });

  it('refuses what it cannot write, says so, then keeps every acknowledged change across a kill -9', async () => {
    await basculerPartage(fenetre, 'actif');
    const base = (await fenetre.texte(await fenetre.trouver(sel('badge-serveur-wifi'), 30_000))).slice('Actif · '.length);
    const code = await inviterCollaborateur(fenetre, { nom: 'Awa Ndinga', identifiant: 'Caisse1', mdp: 'initial1', pin: '246810' });
    const jeton = await premiereConnexionHttp(base, code, {
      identifiant: 'caisse1', mdp: 'initial1', pin: '246810', nouveauMdp: 'perso-22', nouveauPin: '135790', appareil: 'Client HTTP',
    });
    const acquittees: string[] = [];
    const changer = async (designation: string, op: string = randomUUID()) => {
      const r = await appel(base, '/api/wifi/mutate', { op_uuid: op, type: 'upsert', table: TABLE, record: { id: op, op_uuid: op, designation } }, jeton);
      if (r.statut === 200) acquittees.push(designation);
      return { ...r, op };
    };
    expect((await changer('Avant le disque plein')).statut).toBe(200);

    remplir();
    // Lines that still fit in the log's last page are written: the first write that needs room
    // fails, and from then on every change is refused.
    const refusees: { op: string; designation: string }[] = [];
    for (let i = 0; i < 200 && refusees.length < 8; i++) {
      const designation = `Disque plein ${i}`;
      const r = await changer(designation);
      if (refusees.length > 0 || r.statut !== 200) {
        expect(r.statut, JSON.stringify(r.corps)).toBe(503);
        expect(r.corps).toEqual({ ok: false, erreur: MESSAGE });
        refusees.push({ op: r.op, designation });
      }
    }
    expect(refusees).toHaveLength(8);
    await attendre(
      async () => (await fenetre.executer<string>('return document.body.innerText;')).includes(MESSAGE),
      "l'état du stockage du service sur l'écran Équipe",
      15_000,
    );
    expect(await fenetre.trouver(sel('alerte-stockage-wifi'), 5_000)).toBeTruthy();

    // Space comes back: the phones resend what was refused and it is taken.
    rmSync(remplissage);
    for (const { op, designation } of refusees) {
      let statut = 0;
      await attendre(async () => (statut = (await changer(designation, op)).statut) === 200, `${designation} repris`, 20_000);
      expect(statut).toBe(200);
    }
    expect((await changer('Après le retour de la place')).statut).toBe(200);
    await attendre(
      async () => !(await fenetre.executer<string>('return document.body.innerText;')).includes(MESSAGE),
      "l'alerte de stockage levée",
      15_000,
    );

    process.kill(fenetre.pidHote, 'SIGKILL');
    await pilote?.arreter();
    await ouvrirFenetre();
    // The lock screen lists the owner and the collaborator: the owner unlocks.
    await fenetre.trouver(sel('login-identifiant'), 30_000);
    await fenetre.executer(`
      const champ = document.querySelector('[data-testid="login-identifiant"]');
      const option = [...champ.options].find((o) => o.value !== 'caisse1');
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(champ, option.value);
      champ.dispatchEvent(new Event('change', { bubbles: true }));`);
    await saisir('login-pin', '123456');
    await cliquer('bouton-deverrouiller');
    await basculerPartage(fenetre, 'actif');
    await attendre(
      async () => {
        const presentes = await designationsProprietaire();
        return acquittees.every((d) => presentes.includes(d));
      },
      'chaque changement acquitté chez le Propriétaire',
      30_000,
    );
    expect(acquittees.length).toBeGreaterThanOrEqual(10);
  }, 240_000);
});

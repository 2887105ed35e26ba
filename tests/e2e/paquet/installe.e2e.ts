import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { environnementIsole, PiloteWebKit, type SessionFenetre } from '../support/webdriver';

/**
 * The program installed by the Debian package, found on the PATH like a user's menu finds it,
 * driven through WebKitWebDriver. Run by tests/suites/60-paquet-debian.sh, which installs the
 * package before, and after removing it checks that the user's data in FERROLIA_ESSAI_HOME stays.
 */

const home = process.env.FERROLIA_ESSAI_HOME ?? '';
const ID = 'com.zelvar.ferrolia';

/** Window ids on the display with their class, for the windows of process `pid`. */
function fenetresDuProcessus(pid: number): { id: string; classe: string; largeur: number }[] {
  const arbre = execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' });
  const fenetres = [];
  for (const [, id, classe, largeur] of arbre.matchAll(/^\s+(0x[0-9a-f]+) "[^"]*": \("[^"]*" "([^"]*)"\)\s+(\d+)x\d+/gm)) {
    const proprietes = execFileSync('xprop', ['-id', id!, '_NET_WM_PID'], { encoding: 'utf8' });
    if (proprietes.includes(`= ${pid}`)) fenetres.push({ id: id!, classe: classe!, largeur: Number(largeur) });
  }
  return fenetres;
}

describe('ferrolia installé par le paquet', () => {
  let pilote: PiloteWebKit | undefined;
  let session: SessionFenetre;
  let binaire = '';

  beforeAll(async () => {
    if (!home) throw new Error('FERROLIA_ESSAI_HOME est vide : lancez tests/suites/60-paquet-debian.sh');
    if (!process.env.DISPLAY) throw new Error('DISPLAY est vide : lancez la suite sous Xvfb');
    binaire = execFileSync('sh', ['-c', 'command -v ferrolia'], { encoding: 'utf8' }).trim();
    pilote = await PiloteWebKit.demarrer({ env: environnementIsole(home), cwd: home });
    try {
      session = await pilote.ouvrirFenetre(binaire);
      await session.trouver('#racine > *', 30_000);
    } catch (e) {
      throw new Error(`${String(e)}\n${pilote.journal.join('')}`);
    }
  });

  afterAll(async () => {
    try {
      await session?.fermer();
    } catch {
      // The window may already be gone; the driver stops it below.
    }
    await pilote?.arreter();
  });

  it('est le programme du paquet, trouvé sur le PATH', () => {
    expect(binaire).toBe('/usr/bin/ferrolia');
    expect(execFileSync('dpkg', ['-S', binaire], { encoding: 'utf8' })).toMatch(/^ferrolia: /);
  });

  it('affiche la page embarquée sous le titre de l’application', async () => {
    expect(await session.adresse()).toBe('zelvar://app/index.html');
    expect(await session.titre()).toBe('ZELVAR Ferrolia');
    expect(await session.executer('return document.getElementById("racine").childElementCount')).toBeGreaterThan(0);
  });

  it('porte la classe et l’icône de son entrée de menu', () => {
    const fenetre = fenetresDuProcessus(session.pidHote).find((f) => f.largeur >= 360);
    expect(fenetre?.classe).toBe(ID);
    const icone = execFileSync('xprop', ['-id', fenetre!.id, '-notype', '_NET_WM_ICON'], { encoding: 'utf8' });
    // GTK found the installed hicolor icon by the application id and handed its sizes over.
    expect(icone).toMatch(/Icon \(48 x 48\)/);
  });

  it('répond par le pont de commandes et garde l’état du service Wi-Fi dans les données', async () => {
    const invoquer = (commande: string, args: unknown) =>
      session.executerAsync<string>('return await window.zelvarHote.invoke(arguments[0], arguments[1]);', commande, args);
    const snapshot = JSON.stringify({ app_nom: 'ZELVAR Ferrolia', identifiant_paquet: ID, comptes: [], tables: {} });
    expect(JSON.parse(await invoquer('maj_snapshot_wifi', { snapshotJson: snapshot }))).toMatchObject({ ok: true });
    expect(JSON.parse(await invoquer('tirer_mutations_wifi', {}))).toMatchObject({ mutations: [] });
    // A publish and an empty pull change nothing the service keeps, so nothing is written for them;
    // a revocation by the owner is kept before the command answers.
    const dossierEtat = join(home, '.local/share/ZELVAR', ID);
    await invoquer('revoquer_session_wifi', { token: 'f'.repeat(64) });
    // The service keeps its state as an image (wifi_state.json) and the changes since (wifi_state.journal).
    expect(['wifi_state.json', 'wifi_state.journal'].some((nom) => existsSync(join(dossierEtat, nom)))).toBe(true);
  });

  it('enregistre un fichier dans les documents de l’utilisateur', async () => {
    const chemin = await session.executerAsync<string>(
      `return await window.zelvarHote.invoke('enregistrer_fichier_local',
         { dossierApp: 'ZELVAR Ferrolia', nomFichier: 'essai paquet.txt', contenuBase64: 'Q2ltZW50IDUwIGtn', ouvrirApres: false });`,
    );
    expect(chemin).toBe(join(home, 'Documents', 'ZELVAR Ferrolia', 'essai paquet.txt'));
    expect(readFileSync(chemin, 'utf8')).toBe('Ciment 50 kg');
  });
});

import { build } from 'esbuild';
import { spawnSync } from 'node:child_process';
import { createServer, type Server } from 'node:http';
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { CONFIGURATION_HOTE } from '../../../app/definitions/configuration';
import {
  environnementIsole,
  PiloteWebKit,
  attendre,
  binaireHote,
  enfantsDe,
  processusVivant,
  type SessionFenetre,
} from '../support/webdriver';

/**
 * The real desktop window, driven through WebKitWebDriver: embedded page, command bridge, file
 * saving, link opening and the persistence of the page's data across restarts and crashes.
 */

const racine = mkdtempSync(join(tmpdir(), 'ferrolia-fenetre-'));
const home = join(racine, 'home');
const execution = join(racine, 'execution'); // where the host runs from: no dist/ there
const journalOuvertures = join(racine, 'ouvertures.txt');
const journalReglages = join(racine, 'reglages-herites.txt');
/** The rendering settings the host gives its window and its web view processes. */
const REGLAGES_RENDU = ['WEBKIT_DISABLE_DMABUF_RENDERER', 'GDK_GL', 'WEBKIT_WEB_RENDER_DEVICE_FILE'];
const binaire = join(execution, 'ferrolia');

/**
 * The desktop's default programs for https addresses and for saved files are a recorder that
 * writes each argument it receives on its own line, so the tests see exactly what GIO handed over,
 * and which of the window's rendering settings it inherited.
 */
function installerProgrammesParDefaut() {
  const enregistreur = join(racine, 'enregistreur.sh');
  const reglages = REGLAGES_RENDU.map((nom) => `\${${nom}+${nom}}`).join(' ');
  writeFileSync(
    enregistreur,
    `#!/bin/sh\nfor a in "$@"; do printf '%s\\n' "$a" >> '${journalOuvertures}'; done\n` +
      `echo "herites: ${reglages}" >> '${journalReglages}'\n`,
  );
  chmodSync(enregistreur, 0o755);
  const applications = join(home, '.local/share/applications');
  mkdirSync(applications, { recursive: true });
  const entree = (nom: string, code: string, types: string) =>
    writeFileSync(
      join(applications, nom),
      `[Desktop Entry]\nType=Application\nName=${nom}\nExec=${enregistreur} ${code}\nMimeType=${types}\n`,
    );
  entree('zelvar-essai-adresses.desktop', '%u', 'x-scheme-handler/https;');
  entree('zelvar-essai-fichiers.desktop', '%f', 'text/plain;application/pdf;');
  mkdirSync(join(home, '.config'), { recursive: true });
  writeFileSync(
    join(home, '.config/mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/https=zelvar-essai-adresses.desktop\n' +
      'text/plain=zelvar-essai-fichiers.desktop\napplication/pdf=zelvar-essai-fichiers.desktop\n',
  );
}

/** The host must not depend on the developer's own settings. */
function environnement(): NodeJS.ProcessEnv {
  return environnementIsole(home, { XDG_DATA_DIRS: '/usr/local/share:/usr/share', TMPDIR: racine });
}

interface Fenetre {
  pilote: PiloteWebKit;
  session: SessionFenetre;
}

const ouvertes: Fenetre[] = [];

async function ouvrirFenetre(): Promise<Fenetre> {
  const pilote = await PiloteWebKit.demarrer({ env: environnement(), cwd: execution });
  try {
    const session = await pilote.ouvrirFenetre(binaire);
    await session.trouver('#racine > *');
    const fenetre = { pilote, session };
    ouvertes.push(fenetre);
    return fenetre;
  } catch (e) {
    await pilote.arreter();
    throw new Error(`${String(e)}\n${pilote.journal.join('')}`);
  }
}

/** Closes the window through WebDriver and checks that the host process ends with it. */
async function fermerFenetre({ pilote, session }: Fenetre) {
  await session.fermer();
  await attendre(() => !processusVivant(session.pidHote), 'le processus hôte survit à sa fenêtre');
  await pilote.arreter();
}

let scriptHote = '';

beforeAll(async () => {
  if (!existsSync(binaireHote)) throw new Error(`Hôte introuvable : ${binaireHote} (FERROLIA_HOTE)`);
  if (!process.env.DISPLAY) throw new Error('DISPLAY est vide : lancez la suite sous Xvfb');
  mkdirSync(execution, { recursive: true });
  copyFileSync(binaireHote, binaire);
  chmodSync(binaire, 0o755);
  installerProgrammesParDefaut();
  // The page's own wrappers, bundled for injection into the running window.
  const sortie = await build({
    entryPoints: [resolve(import.meta.dirname, '../../../app/hote/hote.ts')],
    bundle: true,
    format: 'iife',
    globalName: 'zelvarEssaiHote',
    target: 'es2022',
    write: false,
    logLevel: 'silent',
  });
  scriptHote = `${sortie.outputFiles[0]!.text}\nwindow.zelvarEssaiHote = zelvarEssaiHote;`;
});

afterAll(async () => {
  for (const { pilote } of ouvertes) await pilote.arreter();
  rmSync(racine, { recursive: true, force: true });
});

function lignesOuvertes(): string[] {
  return existsSync(journalOuvertures) ? readFileSync(journalOuvertures, 'utf8').split('\n').filter(Boolean) : [];
}

describe('la fenêtre et ses commandes', () => {
  let fenetre: Fenetre;
  let session: SessionFenetre;

  beforeAll(async () => {
    fenetre = await ouvrirFenetre();
    session = fenetre.session;
    await session.executer(scriptHote);
  });

  afterAll(async () => {
    await fermerFenetre(fenetre);
  });

  it('affiche la page depuis les fichiers embarqués, sous sa propre origine, à la taille prévue', async () => {
    expect(existsSync(join(execution, 'dist'))).toBe(false);
    await expect.poll(() => session.adresse()).toBe('zelvar://app/index.html');
    await expect.poll(() => session.titre()).toBe('ZELVAR Ferrolia');
    // The page's shell rendered, so the module script and its imports loaded from the scheme.
    await expect.poll(() => session.executer('return document.getElementById("racine").childElementCount')).toBeGreaterThan(0);
    await expect.poll(() => session.executer('return [innerWidth, innerHeight]')).toEqual([1200, 800]);
  });

  it('dessine la page sans charger OpenGL dans son propre processus', async () => {
    // Mesa and its LLVM cost this process about 10 MiB and a slower start, for nothing drawn here.
    const bibliotheques = readFileSync(`/proc/${session.pidHote}/maps`, 'utf8');
    expect(bibliotheques).toContain('libwebkit2gtk');
    expect(bibliotheques.match(/\S*(libEGL_mesa|libGLX_mesa|_dri\.so|libLLVM)\S*/g) ?? []).toEqual([]);
  });

  it('laisse les cadres de la page afficher son propre contenu mais jamais un autre site', async () => {
    const cadres = await session.executerAsync<string[]>(`
      const charger = (proprietes) => new Promise((ok) => {
        const cadre = document.createElement('iframe');
        Object.assign(cadre, proprietes);
        cadre.onload = () => { let t; try { t = cadre.contentDocument?.body?.textContent ?? ''; } catch { t = 'inaccessible'; } cadre.remove(); ok(t); };
        setTimeout(() => { cadre.remove(); ok('bloqué'); }, 3000);
        document.body.appendChild(cadre);
      });
      const blob = URL.createObjectURL(new Blob(['<p>aperçu blob</p>'], { type: 'text/html' }));
      return [
        await charger({ srcdoc: '<p>impression</p>' }),
        await charger({ src: blob }),
        await charger({ src: 'https://exemple.org/' }),
      ];`);
    expect(cadres.slice(0, 2)).toEqual(['impression', 'aperçu blob']);
    expect(cadres[2]).not.toContain('exemple');
    await expect.poll(() => session.adresse()).toBe('zelvar://app/index.html');
  });

  it('sert chaque fichier avec son type et la politique de sécurité du contenu', async () => {
    const entetes = await session.executerAsync<string[][]>(`
      const script = document.querySelector('script[type=module]').src;
      const lire = async (u) => { const r = await fetch(u); return [String(r.status), r.headers.get('content-type'), r.headers.get('content-security-policy') ?? '']; };
      return [await lire(location.href), await lire(script), await lire('/absent.js')];`);
    expect(entetes[0]).toEqual(['200', 'text/html; charset=utf-8', expect.stringContaining("connect-src 'self' http://127.0.0.1:*")]);
    expect(entetes[1]!.slice(0, 2)).toEqual(['200', 'text/javascript; charset=utf-8']);
    expect(entetes[2]![0]).toBe('404');
  });

  describe('politique de sécurité', () => {
    let serveur: Server;
    let port = 0;
    beforeAll(async () => {
      serveur = createServer((_req, res) => {
        res.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/plain' }).end('boucle locale');
      });
      await new Promise<void>((ok) => serveur.listen(0, '127.0.0.1', ok));
      const adresse = serveur.address();
      port = typeof adresse === 'object' && adresse ? adresse.port : 0;
    });
    afterAll(() => new Promise<void>((ok) => serveur.close(() => ok())));

    it('laisse joindre la boucle locale (service Wi-Fi) et bloque toute autre adresse', async () => {
      const resultat = await session.executerAsync<{ local: string; bloquee: string; violation: string }>(
        `const violations = [];
         document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective + ' ' + e.blockedURI));
         const local = await (await fetch('http://127.0.0.1:' + arguments[0] + '/')).text();
         const bloquee = await fetch('http://192.0.2.1:' + arguments[0] + '/').then(() => 'joint', () => 'refusée');
         await new Promise((ok) => setTimeout(ok, 200));
         return { local, bloquee, violation: violations.join(' | ') };`,
        port,
      );
      expect(resultat).toEqual({
        local: 'boucle locale',
        bloquee: 'refusée',
        violation: expect.stringMatching(/^connect-src http:\/\/192\.0\.2\.1/),
      });
    });
  });

  it('refuse un appel dont les arguments manquent ou sont mal typés, avant la commande', async () => {
    const appel = (commande: string, args: unknown) =>
      session.executerAsync<{ erreur?: string }>('return await window.zelvarHote.invoke(arguments[0], arguments[1]);', commande, args);
    expect(await appel('enregistrer_fichier_local', { nomFichier: 'x.txt', contenuBase64: 'YQ==', ouvrirApres: false })).toEqual({
      erreur: 'Argument manquant : dossierApp',
    });
    expect(await appel('ouvrir_url_externe', { url: 42 })).toEqual({
      erreur: 'Argument de type incorrect : url (texte attendu)',
    });
    expect(await appel('commande_absente', {})).toEqual({ erreur: 'Commande inconnue : commande_absente' });
    expect(existsSync(join(home, 'Documents'))).toBe(false);
  });

  it('répond toujours : un argument que JSON ne porte pas est refusé en moins d’une seconde', async () => {
    const resultat = await session.executerAsync<Record<string, { erreur: string; ms: number }>>(
      `const cyclique = { nom: 'boucle' };
       cyclique.moi = cyclique;
       const cas = {
         fonction: { dossierApp: 'x', nomFichier: 'x.txt', contenuBase64: 'YQ==', ouvrirApres: () => true },
         symbole: { url: Symbol('x') },
         grandEntier: { port: 10n },
         cyclique: { snapshotJson: cyclique },
       };
       const sortie = {};
       for (const [nom, args] of Object.entries(cas)) {
         const debut = performance.now();
         const delai = new Promise((ok) => setTimeout(() => ok('sans réponse'), 1000));
         const reponse = await Promise.race([window.zelvarHote.invoke('enregistrer_fichier_local', args).then(() => 'résolu', (e) => e), delai]);
         sortie[nom] = { erreur: reponse, ms: Math.round(performance.now() - debut) };
       }
       return sortie;`,
    );
    expect(Object.fromEntries(Object.entries(resultat).map(([nom, r]) => [nom, r.erreur]))).toEqual({
      fonction: 'Arguments de commande non transmissibles : une fonction.',
      symbole: 'Arguments de commande non transmissibles : un symbole.',
      grandEntier: 'Arguments de commande non transmissibles : un grand entier.',
      cyclique: 'Arguments de commande non transmissibles : une structure circulaire ou illisible.',
    });
    for (const r of Object.values(resultat)) expect(r.ms).toBeLessThan(1000);
    expect(existsSync(join(home, 'Documents'))).toBe(false);
  });

  it('enregistrerFichier écrit dans les documents de l’utilisateur et rend le chemin', async () => {
    const contenu = 'Désignation;Prix\nCiment 50 kg;5 500\n';
    const resultat = await session.executerAsync<{ ok: boolean; chemin: string; message: string }>(
      `const h = window.zelvarEssaiHote;
       return await h.enregistrerFichier('Devis été.csv', 'text/csv', h.texteVersBase64(arguments[0]));`,
      contenu,
    );
    const attendu = join(home, 'Documents', 'ZELVAR Ferrolia', 'Devis _t_.csv');
    expect(resultat).toEqual({ ok: true, chemin: attendu, message: `Fichier enregistré dans : ${attendu}` });
    expect(readFileSync(attendu, 'utf8')).toBe(contenu);
  });

  it('un grand contenu (texte Base64, octets, Blob, envoyés par parties au-delà de 2 Mio) arrive entier, et ses erreurs reviennent comme les autres', async () => {
    const resultat = await session.executerAsync<Record<string, unknown>>(
      `const h = window.zelvarEssaiHote;
       const octets = new Uint8Array(3_000_001).map((_, i) => (i * 31 + (i >> 8)) % 256);
       let binaire = '';
       for (let i = 0; i < octets.length; i += 32768) binaire += String.fromCharCode(...octets.subarray(i, i + 32768));
       const b64 = btoa(binaire);
       return {
         base64: (await h.enregistrerFichier('grand-b64.bin', 'application/octet-stream', b64)).ok,
         octets: (await h.enregistrerContenu('grand-octets.bin', 'application/octet-stream', octets)).ok,
         blob: (await h.enregistrerContenu('grand-blob.txt', 'text/plain', new Blob(['début ', 'é'.repeat(1_200_000), ' fin']))).ok,
         manquant: await window.zelvarHote.invoke('enregistrer_fichier_local', { nomFichier: 'x', contenuBase64: b64, ouvrirApres: false }).catch((e) => e),
         malType: await window.zelvarHote.invoke('enregistrer_octets_local', { dossierApp: 'x', nomFichier: 'x', contenu: 'x'.repeat(70_000), ouvrirApres: false }).catch((e) => e),
         invalide: await window.zelvarHote.invoke('enregistrer_fichier_local', { dossierApp: 'x', nomFichier: 'mauvais.bin', contenuBase64: b64.slice(0, 80_000) + '-', ouvrirApres: false }).catch((e) => e),
       };`,
    );
    expect(resultat).toEqual({
      base64: true,
      octets: true,
      blob: true,
      manquant: 'Argument manquant : dossierApp',
      malType: 'Argument de type incorrect : contenu (octets attendu)',
      invalide: 'Caractère base64 invalide',
    });
    const dossier = join(home, 'Documents', 'ZELVAR Ferrolia');
    const attendu = Buffer.from(Uint8Array.from({ length: 3_000_001 }, (_, i) => (i * 31 + (i >> 8)) % 256));
    expect(readFileSync(join(dossier, 'grand-b64.bin')).equals(attendu)).toBe(true);
    expect(readFileSync(join(dossier, 'grand-octets.bin')).equals(attendu)).toBe(true);
    expect(readFileSync(join(dossier, 'grand-blob.txt'), 'utf8')).toBe(`début ${'é'.repeat(1_200_000)} fin`);
    expect(existsSync(join(home, 'Documents', 'x', 'mauvais.bin'))).toBe(false);
  });

  it('un appel par requête sans le secret du pont, ou venu d’un cadre, est refusé sans rien exécuter', async () => {
    const appel = JSON.stringify({
      commande: 'enregistrer_fichier_local',
      arguments: { dossierApp: 'intrus', nomFichier: 'x.txt', ouvrirApres: false },
      corps: 'contenuBase64',
      nature: 'texte',
    });
    const resultat = await session.executerAsync<string[]>(
      `const corps = arguments[0] + '\\n' + 'YWJj';
       const essai = (init) => fetch('zelvar://app/_hote/appel', init).then(async (r) => r.status + ' ' + await r.text(), (e) => 'échec ' + e);
       const cadre = await new Promise((ok) => {
         const f = document.createElement('iframe');
         f.srcdoc = '<p>cadre</p>';
         f.onload = () => ok(f);
         document.body.appendChild(f);
       });
       const depuisCadre = await cadre.contentWindow.fetch('zelvar://app/_hote/appel', { method: 'POST', body: corps })
         .then((r) => String(r.status), () => 'bloqué');
       cadre.remove();
       return [
         await essai({ method: 'POST', body: corps }),
         await essai({ method: 'POST', headers: { 'X-Zelvar-Jeton': '0'.repeat(64) }, body: corps }),
         await essai({ method: 'GET' }),
         depuisCadre,
         typeof cadre.contentWindow?.zelvarHote,
       ];`,
      appel,
    );
    expect(resultat.slice(0, 3)).toEqual(['403 Appel refusé', '403 Appel refusé', '403 Appel refusé']);
    expect(['403', 'bloqué']).toContain(resultat[3]);
    expect(existsSync(join(home, 'Documents', 'intrus'))).toBe(false);
  });

  it('un contenu Base64 invalide est rapporté et n’écrit rien', async () => {
    const resultat = await session.executerAsync<{ ok: boolean; message: string }>(
      `return await window.zelvarEssaiHote.enregistrerFichier('rien.pdf', 'application/pdf', 'YW-j');`,
    );
    expect(resultat).toEqual({ ok: false, message: "Échec d'enregistrement du fichier : Caractère base64 invalide" });
    expect(existsSync(join(home, 'Documents', 'ZELVAR Ferrolia', 'rien.pdf'))).toBe(false);
  });

  it('ouvrir après l’enregistrement confie le fichier au programme par défaut, pour les seuls documents de l’application', async () => {
    // A kind the application never writes is saved but not handed to the system.
    const script = await session.executerAsync<{ ok: boolean; chemin: string }>(
      `return await window.zelvarEssaiHote.enregistrerFichier('lancer.sh', 'text/plain', 'ZWNobyBh', true);`,
    );
    expect(script.ok).toBe(true);
    const resultat = await session.executerAsync<{ chemin: string }>(
      `return await window.zelvarEssaiHote.enregistrerFichier('note.pdf', 'application/pdf', 'YWJj', true);`,
    );
    await attendre(() => lignesOuvertes().includes(resultat.chemin), 'le fichier enregistré n’a pas été ouvert');
    expect(lignesOuvertes()).not.toContain(script.chemin);
    // The window's rendering settings are its own: the opened program starts without them.
    expect(readFileSync(journalReglages, 'utf8').trim().split('\n').at(-1)).toBe('herites:');
  });

  it('le hôte refuse toute adresse qui n’est pas un lien WhatsApp', async () => {
    for (const url of ['https://exemple.org/', 'HTTPS://WA.ME/225', 'file:///etc/passwd']) {
      const resultat = await session.executerAsync<{ erreur?: string }>(
        `return await window.zelvarHote.invoke('ouvrir_url_externe', { url: arguments[0] });`,
        url,
      );
      expect(resultat.erreur).toMatch(/^Adresse refusée/);
    }
    expect(lignesOuvertes().filter((l) => !l.startsWith('/'))).toEqual([]);
  });

  it('ouvrirWhatsApp confie l’adresse entière, comme un seul argument, au programme par défaut', async () => {
    const message = "Devis n°3 : 5 000 FCFA\nMerci ; à bientôt & $(id) 'ok'";
    const resultat = await session.executerAsync<{ ok: boolean; url: string; message: string }>(
      `return await window.zelvarEssaiHote.ouvrirWhatsApp(arguments[0], '+225 07 00 00 00 01');`,
      message,
    );
    const url = `${CONFIGURATION_HOTE.prefixeWhatsApp}2250700000001?text=${encodeURIComponent(message)}`;
    expect(resultat).toEqual({
      ok: true,
      url,
      message: "WhatsApp s'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp.",
    });
    await attendre(() => lignesOuvertes().includes(url), 'l’adresse WhatsApp n’a pas été ouverte');

    // Even unencoded, interpreter syntax in an accepted address reaches the program verbatim.
    const brute = `${CONFIGURATION_HOTE.prefixeWhatsApp}1?text=a;touch ${join(racine, 'pirate')}&b`;
    await session.executerAsync(`return await window.zelvarHote.invoke('ouvrir_url_externe', { url: arguments[0] });`, brute);
    await attendre(() => lignesOuvertes().includes(brute), 'l’adresse brute n’a pas été ouverte');
    expect(existsSync(join(racine, 'pirate'))).toBe(false);
  });
});

describe('le démarrage', () => {
  it('sans affichage joignable, s’arrête avec le message fatal et l’erreur de la coquille', () => {
    const resultat = spawnSync(binaire, [], {
      env: { ...environnement(), DISPLAY: ':9999' },
      cwd: execution,
      encoding: 'utf8',
      timeout: 20_000,
    });
    expect(resultat.status).toBe(1);
    expect(resultat.stderr).toMatch(/^Erreur au démarrage de l'application ZELVAR : .*DISPLAY=:9999/m);
  });
});

describe('les données de la page', () => {
  const ECRIRE = `
    const ouvrir = () => new Promise((ok, ko) => {
      const r = indexedDB.open('zelvar-essai-persistance', 1);
      r.onupgradeneeded = () => r.result.createObjectStore('fiches');
      r.onsuccess = () => ok(r.result);
      r.onerror = () => ko(r.error);
    });
    const base = await ouvrir();
    await new Promise((ok, ko) => {
      const tx = base.transaction('fiches', 'readwrite');
      tx.objectStore('fiches').put({ libelle: arguments[1] }, arguments[0]);
      tx.oncomplete = ok;
      tx.onerror = () => ko(tx.error);
    });
    base.close();
    localStorage.setItem('zelvar-essai-' + arguments[0], arguments[1]);
    return 'écrit';`;
  const LIRE = `
    const base = await new Promise((ok, ko) => {
      const r = indexedDB.open('zelvar-essai-persistance', 1);
      r.onupgradeneeded = () => r.result.createObjectStore('fiches');
      r.onsuccess = () => ok(r.result);
      r.onerror = () => ko(r.error);
    });
    const fiches = await new Promise((ok, ko) => {
      const r = base.transaction('fiches').objectStore('fiches').getAll();
      r.onsuccess = () => ok(r.result.map((f) => f.libelle));
      r.onerror = () => ko(r.error);
    });
    base.close();
    return { fiches, local: localStorage.getItem('zelvar-essai-a') };`;

  it('survivent à la fermeture de la fenêtre puis au kill -9 du hôte juste après une écriture validée', async () => {
    const premiere = await ouvrirFenetre();
    expect(await premiere.session.executerAsync(ECRIRE, 'a', 'Ciment 50 kg')).toBe('écrit');
    await fermerFenetre(premiere);

    const deuxieme = await ouvrirFenetre();
    expect(await deuxieme.session.executerAsync(LIRE)).toEqual({ fiches: ['Ciment 50 kg'], local: 'Ciment 50 kg' });
    expect(await deuxieme.session.executerAsync(ECRIRE, 'b', 'Tôle ondulée')).toBe('écrit');
    const pid = deuxieme.session.pidHote;
    const processusWebKit = enfantsDe(pid);
    process.kill(pid, 'SIGKILL');
    await attendre(() => !processusVivant(pid), 'le hôte tué survit');
    // WebKit's helper processes end with their host rather than linger.
    await attendre(() => processusWebKit.every((p) => !processusVivant(p)), 'des processus WebKit survivent au hôte');
    await deuxieme.pilote.arreter();

    const troisieme = await ouvrirFenetre();
    const lu = await troisieme.session.executerAsync<{ fiches: string[] }>(LIRE);
    expect(lu.fiches).toEqual(['Ciment 50 kg', 'Tôle ondulée']);
    await fermerFenetre(troisieme);
  });
});

// A collaborator's phone against the LAN service: first load of the join screen and reload of a
// signed-in tab over 5 × 2 000 records, at 360 × 740, DPR 2, CPU slowed 4×, in Debian's Chromium at
// http://collab.test:{port}/ (not a secure context, like a phone). References printed beside: the
// owner's page from a plain static server at 4× to its first screen, and the snapshot's fetch and
// parse alone at 4×.
//   node bench/collaborateur-bench.mjs [runs]
// Needs build/host/lan/ferrolia_lan_banc (cmake --build build --target ferrolia_lan_banc).
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { build } from 'vite';
import { ARGUMENTS_CHROMIUM, CHROMIUM, mediane, RACINE, servir, verdict } from './commun.mjs';

const TOURS = Number(process.argv[2] ?? 3);
const BANC = join(RACINE, process.env.FERROLIA_LAN_BUILD ?? 'build', 'host/lan/ferrolia_lan_banc');
if (!existsSync(BANC)) {
  console.error(`Serveur de banc introuvable : ${BANC} (cmake --build build --target ferrolia_lan_banc).`);
  process.exit(1);
}

// The service serves the pages from ../dist of its working folder.
const dossier = await mkdtemp(join(tmpdir(), 'ferrolia-banc-collaborateur-'));
const dist = join(dossier, 'dist');
await build({ root: RACINE, configFile: join(RACINE, 'vite.config.ts'), logLevel: 'warn', build: { outDir: dist, emptyOutDir: true } });
mkdirSync(join(dossier, 'travail'));
const service = spawn(BANC, ['2000', '0'], { cwd: join(dossier, 'travail'), stdio: ['ignore', 'pipe', 'inherit'] });
const port = await new Promise((ok, ko) => {
  service.stdout.on('data', (d) => {
    const m = /PORT (\d+)/.exec(String(d));
    if (m) ok(Number(m[1]));
  });
  service.once('exit', () => ko(new Error('le serveur de banc s’est arrêté')));
});
const statique = await servir(dist);
const origine = `http://collab.test:${port}`;

// The bench server's account takes its stored digest as it is.
const connexion = await (
  await fetch(`http://127.0.0.1:${port}/api/wifi/login`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ identifiant: 'banc', pin_hash_hex: 'pin-banc', mot_de_passe_hash_hex: '', device_label: 'banc' }),
  })
).json();
if (!connexion.token) throw new Error(`connexion refusée : ${JSON.stringify(connexion)}`);

const navigateur = await chromium.launch({
  executablePath: CHROMIUM,
  headless: true,
  args: [...ARGUMENTS_CHROMIUM, '--host-resolver-rules=MAP collab.test 127.0.0.1'],
});

/** A fresh phone-sized page with its CPU slowed 4×. */
async function telephone() {
  const contexte = await navigateur.newContext({ viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const page = await contexte.newPage();
  const cdp = await contexte.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  return { contexte, page };
}

/**
 * From the start of navigation to the screen usable: measured inside the page, from the moment the
 * selector's element is added to the first task that can run after it (the main thread free to
 * answer a touch). Also returned: the same instant as the driver sees it (its selector wait and a
 * round trip, which at ÷4 include compiling the driver's own injected script).
 */
async function chargement(page, url, selecteur) {
  await page.addInitScript((sel) => {
    const observateur = new MutationObserver(() => {
      if (!document.querySelector(sel)) return;
      observateur.disconnect();
      setTimeout(() => (window.__bancUtilisable = performance.now()), 0);
    });
    observateur.observe(document, { childList: true, subtree: true });
  }, selecteur);
  await page.goto(url, { waitUntil: 'commit' });
  await page.waitForSelector(selecteur, { timeout: 60_000 });
  const pilote = await page.evaluate(() => performance.now());
  await page.waitForFunction(() => window.__bancUtilisable !== undefined, null, { timeout: 60_000 });
  return { page: await page.evaluate(() => window.__bancUtilisable), pilote };
}

const mesures = { rejoindre: [], rejoindrePilote: [], accueil: [], proprietaire: [], proprietairePilote: [], instantane: [] };
try {
  for (let i = 0; i < TOURS; i++) {
    let { contexte, page } = await telephone();
    const rejoindre = await chargement(page, `${origine}/rejoindre-equipe?invite=123456`, '[data-testid="wifi-input-code"]');
    mesures.rejoindre.push(rejoindre.page);
    mesures.rejoindrePilote.push(rejoindre.pilote);
    // Same origin, signed in: the tab's token is in its session storage, then the reload.
    await page.evaluate((jeton) => sessionStorage.setItem('zelvar-wifi-secondary-token', jeton), connexion.token);
    await page.reload({ waitUntil: 'commit' });
    await page.waitForFunction(
      () => {
        const badges = [...document.querySelectorAll('[data-testid="accueil"] .zelvar-badge-gris')];
        return badges.length === 5 && badges.every((b) => b.textContent.replace(/\D/g, '') === '2000');
      },
      null,
      { timeout: 60_000, polling: 16 },
    );
    mesures.accueil.push(await page.evaluate(() => performance.now()));
    mesures.instantane.push(
      await page.evaluate(async (jeton) => {
        const t = performance.now();
        const r = await fetch('/api/wifi/snapshot', { headers: { Authorization: `Bearer ${jeton}` }, cache: 'no-store' });
        JSON.parse(await r.text());
        return performance.now() - t;
      }, connexion.token),
    );
    await contexte.close();

    ({ contexte, page } = await telephone());
    const proprietaire = await chargement(page, `http://127.0.0.1:${statique.address().port}/`, '[data-testid="champ-pin"]');
    mesures.proprietaire.push(proprietaire.page);
    mesures.proprietairePilote.push(proprietaire.pilote);
    await contexte.close();
  }
} finally {
  await navigateur.close();
  service.kill('SIGTERM');
  statique.close();
  await rm(dossier, { recursive: true, force: true });
}

const ms = (v) => `${Math.round(v)} ms`;
console.log(`Collaborateur, 360 × 740, DPR 2, CPU ÷4, ${TOURS} tour(s), médianes (charge ${loadavg().map((l) => l.toFixed(2)).join(' ')}) :`);
console.log(`  écran « Rejoindre l'équipe » utilisable (mesuré dans la page) : ${ms(mediane(mesures.rejoindre))} ${verdict(mediane(mesures.rejoindre), 1200)}`);
console.log(`    référence : page du Propriétaire (serveur statique) jusqu'à son premier écran utilisable : ${ms(mediane(mesures.proprietaire))}`);
console.log(`    vus par le pilote (attente du sélecteur et aller-retour) : rejoindre ${ms(mediane(mesures.rejoindrePilote))}, Propriétaire ${ms(mediane(mesures.proprietairePilote))}`);
console.log(`  rechargement connecté jusqu'à l'accueil compté (5 × 2 000 fiches) : ${ms(mediane(mesures.accueil))} ${verdict(mediane(mesures.accueil), 2000)}`);
console.log(`    référence : téléchargement et lecture de l'instantané seuls : ${ms(mediane(mesures.instantane))}`);

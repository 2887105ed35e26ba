// A collaborator's phone against the LAN service: first load of the join screen and reload of a
// signed-in tab over 5 × 2 000 records, at 360 × 740, DPR 2, CPU slowed 4×, in Debian's Chromium at
// http://collab.test:{port}/ (not a secure context, like a phone). References printed beside: a bare
// page of one field from the same service (what the browser itself costs), the owner's page from a
// plain static server at 4× to its first screen, the same loads with the driver waiting for the
// selector meanwhile (as earlier versions measured), and the snapshot's fetch and parse alone at 4×.
//   node bench/collaborateur-bench.mjs [runs]
// Needs build/host/lan/ferrolia_lan_banc (cmake --build build --target ferrolia_lan_banc).
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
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
// The floor: what the browser itself costs to show one field, served by the same service.
const PLANCHER = 'banc-plancher.html';
writeFileSync(
  join(dist, PLANCHER),
  '<!doctype html><html lang="fr"><head><meta charset="UTF-8" /><meta name="viewport" content="width=device-width, initial-scale=1.0" />' +
    '<title>Plancher</title></head><body><input data-testid="wifi-input-code" inputmode="numeric" /></body></html>',
);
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

const SIGNAL = 'banc-utilisable ';

/**
 * From the start of navigation to the screen usable: measured inside the page, from the moment the
 * selector's element is added to the first task that can run after it (the main thread free to
 * answer a touch). The page says so on its console, so the driver runs nothing in the page while it
 * loads. With `pilote`, the driver also waits for the selector as a test would, polling the page at
 * each frame and compiling its own injected script there (at ÷4 that competes with the page's own
 * start): that instant as the driver sees it is returned too, and the in-page figure of such a load.
 */
async function chargement(page, url, selecteur, { pilote = false } = {}) {
  await page.addInitScript(
    ([sel, signal]) => {
      const observateur = new MutationObserver(() => {
        if (!document.querySelector(sel)) return;
        observateur.disconnect();
        setTimeout(() => console.debug(signal + performance.now()), 0);
      });
      observateur.observe(document, { childList: true, subtree: true });
    },
    [selecteur, SIGNAL],
  );
  const signal = page.waitForEvent('console', { predicate: (m) => m.text().startsWith(SIGNAL), timeout: 60_000 });
  await page.goto(url, { waitUntil: 'commit' });
  let vuParLePilote = null;
  if (pilote) {
    await page.waitForSelector(selecteur, { timeout: 60_000 });
    vuParLePilote = await page.evaluate(() => performance.now());
  }
  return { page: Number((await signal).text().slice(SIGNAL.length)), pilote: vuParLePilote };
}

const mesures = {
  rejoindre: [], plancher: [], proprietaire: [],
  rejoindreAvecPilote: [], rejoindrePilote: [], proprietaireAvecPilote: [], proprietairePilote: [],
  accueil: [], instantane: [],
};
/** One first load in a fresh phone-sized page; `suite` goes on in the same page before it closes. */
async function premierChargement(url, selecteur, options, suite) {
  const { contexte, page } = await telephone();
  try {
    const r = await chargement(page, url, selecteur, options);
    await suite?.(page);
    return r;
  } finally {
    await contexte.close();
  }
}
try {
  for (let i = 0; i < TOURS; i++) {
    const rejoindre = `${origine}/rejoindre-equipe?invite=123456`;
    const champCode = '[data-testid="wifi-input-code"]';
    mesures.rejoindre.push((await premierChargement(rejoindre, champCode, {}, rechargementConnecte)).page);
    mesures.plancher.push((await premierChargement(`${origine}/${PLANCHER}`, champCode)).page);
    const proprietaire = `http://127.0.0.1:${statique.address().port}/`;
    mesures.proprietaire.push((await premierChargement(proprietaire, '[data-testid="champ-pin"]')).page);

    const avecPilote = await premierChargement(rejoindre, champCode, { pilote: true });
    mesures.rejoindreAvecPilote.push(avecPilote.page);
    mesures.rejoindrePilote.push(avecPilote.pilote);
    const proprietaireAvecPilote = await premierChargement(proprietaire, '[data-testid="champ-pin"]', { pilote: true });
    mesures.proprietaireAvecPilote.push(proprietaireAvecPilote.page);
    mesures.proprietairePilote.push(proprietaireAvecPilote.pilote);
  }
} finally {
  await navigateur.close();
  service.kill('SIGTERM');
  statique.close();
  await rm(dossier, { recursive: true, force: true });
}

/** Same origin, signed in: the tab's token in its session storage, then the reload to the counted home. */
async function rechargementConnecte(page) {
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
}

const ms = (v) => `${Math.round(v)} ms`;
console.log(`Collaborateur, 360 × 740, DPR 2, CPU ÷4, ${TOURS} tour(s), médianes (charge ${loadavg().map((l) => l.toFixed(2)).join(' ')}) :`);
/** Each run's figure after the median: on a shared machine one slow run says little alone. */
const tours = (valeurs) => (valeurs.length > 1 ? ` (tours : ${valeurs.map((v) => Math.round(v)).join(' / ')})` : '');
console.log(`  écran « Rejoindre l'équipe » utilisable (mesuré dans la page) : ${ms(mediane(mesures.rejoindre))} ${verdict(mediane(mesures.rejoindre), 1200)}${tours(mesures.rejoindre)}`);
console.log(`    plancher : page nue d'un seul champ, servie et mesurée de même : ${ms(mediane(mesures.plancher))}${tours(mesures.plancher)}`);
console.log(`    référence : page du Propriétaire (serveur statique) jusqu'à son premier écran utilisable : ${ms(mediane(mesures.proprietaire))}${tours(mesures.proprietaire)}`);
console.log(
  `    le pilote attendant le sélecteur pendant le chargement : rejoindre ${ms(mediane(mesures.rejoindreAvecPilote))} dans la page ` +
    `(${verdict(mediane(mesures.rejoindreAvecPilote), 1200)}), ${ms(mediane(mesures.rejoindrePilote))} vu par le pilote ; ` +
    `Propriétaire ${ms(mediane(mesures.proprietaireAvecPilote))} dans la page, ${ms(mediane(mesures.proprietairePilote))} vu par le pilote`,
);
console.log(`  rechargement connecté jusqu'à l'accueil compté (5 × 2 000 fiches) : ${ms(mediane(mesures.accueil))} ${verdict(mediane(mesures.accueil), 2000)}`);
console.log(`    référence : téléchargement et lecture de l'instantané seuls : ${ms(mediane(mesures.instantane))}`);

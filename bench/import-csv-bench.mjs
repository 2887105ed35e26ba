#!/usr/bin/env node
// CSV import benchmark: builds bench/import-csv/ with Vite into a temporary folder, opens it in
// Debian's Chromium with an on-disk profile and prints the import of a spreadsheet's CSV into the
// real store beside the restore of the same records.
// Usage: node bench/import-csv-bench.mjs [lines, default 100000]
import { join } from 'node:path';
import { loadavg } from 'node:os';
import { chromium } from 'playwright-core';
import { ARGUMENTS_CHROMIUM, CHROMIUM, servirPages, verdict } from './commun.mjs';

const n = Number(process.argv[2] ?? 100_000);
const ms = (v) => `${Math.round(v)} ms`;
const charge = () => loadavg().map((c) => c.toFixed(1)).join(' / ');

const pages = await servirPages('import-csv', { banc: 'bench/import-csv/index.html' });
let contexte;
try {
  contexte = await chromium.launchPersistentContext(join(pages.dossier, 'profil'), {
    executablePath: CHROMIUM,
    headless: true,
    args: [...ARGUMENTS_CHROMIUM, '--enable-precise-memory-info', '--js-flags=--expose-gc'],
  });
  const page = await contexte.newPage();
  page.on('console', (m) => console.log(`  page : ${m.text()}`));
  // The JS heap sampled every 20 ms from outside the page (DevTools protocol) while an operation runs.
  const cdp = await contexte.newCDPSession(page);
  let sondage = null;
  await page.exposeFunction('debutSondage', async () => {
    const depart = (await cdp.send('Runtime.getHeapUsage')).usedSize;
    const etat = { depart, pic: depart, actif: true };
    etat.boucle = (async () => {
      while (etat.actif) {
        etat.pic = Math.max(etat.pic, (await cdp.send('Runtime.getHeapUsage')).usedSize);
        await new Promise((ok) => setTimeout(ok, 20));
      }
    })();
    sondage = etat;
  });
  await page.exposeFunction('finSondage', async () => {
    sondage.actif = false;
    await sondage.boucle;
    return (sondage.pic - sondage.depart) / 1e6;
  });
  await page.goto(`${pages.url}bench/import-csv/index.html`);
  await page.waitForFunction(() => document.title === 'banc prêt');
  console.log(`Banc de l'import CSV — Chromium ${contexte.browser()?.version() ?? ''}, ${n} lignes, profil sur disque, charge de la machine ${charge()}`);
  const imp = await page.evaluate((k) => window.bancImportCsv.importer(k), n);
  console.log(
    `import CSV de ${imp.importees} lignes (${(imp.octets / 1e6).toFixed(1)} Mo, une transaction) : ${ms(imp.duree)} ` +
      `(examen du fichier ${ms(imp.examen)}, écriture ${ms(imp.ecriture)}) — ${verdict(imp.duree, 15_000)} ; ` +
      `tâche la plus longue ${ms(imp.tacheMax)} — ${verdict(imp.tacheMax, 200)} ; ${imp.taches50} tâche(s) de plus de 50 ms ; ` +
      `pic du tas JS ${imp.tasMaxMo.toFixed(0)} Mo au-dessus du départ`,
  );
  const res = await page.evaluate(() => window.bancImportCsv.restaurer());
  console.log(
    `référence, restauration des mêmes ${res.lignes} fiches (une transaction, sans journal par fiche) : ${ms(res.duree)} ; ` +
      `tâche la plus longue ${ms(res.tacheMax)} ; ${res.taches50} tâche(s) de plus de 50 ms ; pic du tas JS ${res.tasMaxMo.toFixed(0)} Mo (les fiches lues d'abord)`,
  );
  for (const index of [false, true]) {
    const brut = await page.evaluate((i) => window.bancImportCsv.brut(i), index);
    console.log(
      `moteur seul, les mêmes ${brut.lignes} fiches dans un magasin IndexedDB ${index ? 'aux 7 index de la table' : 'sans index'} (une transaction, puts en une tâche) : ` +
        `${ms(brut.duree)} ; tâche la plus longue ${ms(brut.tacheMax)}`,
    );
  }
  const v = await page.evaluate(() => window.bancImportCsv.verifier());
  console.log(`journal après l'import : ${v.journal} entrées, chaîne ${v.intact ? 'intacte' : `rompue à l'index ${v.anomalieIndex}`} ; charge de la machine ${charge()}`);
} finally {
  await contexte?.close();
  await pages.fermer();
}

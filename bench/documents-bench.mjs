#!/usr/bin/env node
// A4 documents benchmark: builds the application with Vite into a temporary folder, opens it in
// Debian's Chromium, fills the sales table and prints, from the user's click to the file handed
// to the saving: the first record-sheet PDF (engine load included) and the later ones, a 1 000-record
// landscape list beside Chromium's own print-to-PDF of the same rows (and the first such list once
// more, clicked 1.5 s after the selection that starts the engine), a 10 000-record export with
// the page's longest pause and the spacing of its progress texts, the preview of 10 000 records,
// and the sizes of the start-up files and of the PDF engine's chunk.
// Usage: node bench/documents-bench.mjs [records of the large export, default 10000]
import { readdir, stat } from 'node:fs/promises';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { ARGUMENTS_CHROMIUM, CHROMIUM, mediane, servirPages, verdict } from './commun.mjs';
import { ventes } from './ventesDocuments.mjs';

const nGrand = Number(process.argv[2] ?? 10_000);
const ms = (n) => `${n.toFixed(0)} ms`;

// Records written straight into the store, as an import would leave them.
async function ecrireVentes(page, n) {
  await page.evaluate(
    (fiches) =>
      new Promise((ok, ko) => {
        const req = indexedDB.open('zelvar_com_zelvar_ferrolia');
        req.onerror = () => ko(req.error);
        req.onsuccess = () => {
          const db = req.result;
          const tx = db.transaction('ventes_quincaillerie', 'readwrite');
          const t = tx.objectStore('ventes_quincaillerie');
          t.clear();
          const maintenant = new Date().toISOString();
          for (const f of fiches) t.put({ op_uuid: crypto.randomUUID(), version_enregistrement: 1, cree_le: maintenant, modifie_le: maintenant, est_exemple: false, est_formation: false, ...f });
          tx.oncomplete = () => (db.close(), ok());
          tx.onerror = () => ko(tx.error);
        };
      }),
    ventes(n),
  );
}

// In the page: the time a file is handed to the download, a 16 ms heartbeat and the progress texts.
const SONDES = () => {
  const w = window;
  w.banc = { remis: 0, battements: [], progres: [] };
  const clic = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (this.download) w.banc.remis = performance.now();
    return clic.call(this);
  };
  setInterval(() => w.banc.battements.push(performance.now()), 16);
  new MutationObserver(() => {
    const t = document.querySelector('[data-testid=message-espace] span')?.textContent ?? '';
    if (t.startsWith('Génération du PDF A4')) w.banc.progres.push(performance.now());
  }).observe(document.body, { subtree: true, childList: true, characterData: true });
};

async function mesurerExport(page, clic) {
  await page.evaluate(() => Object.assign(window.banc, { remis: 0, battements: [], progres: [] }));
  const debut = await page.evaluate(() => performance.now());
  const [telechargement] = await Promise.all([page.waitForEvent('download', { timeout: 300_000 }), clic()]);
  await telechargement.path();
  return page.evaluate((debut) => {
    const b = window.banc;
    const dans = (t) => t >= debut && t <= b.remis;
    const battements = b.battements.filter(dans);
    let pause = 0;
    for (let i = 1; i < battements.length; i++) pause = Math.max(pause, battements[i] - battements[i - 1]);
    const progres = [debut, ...b.progres.filter(dans), b.remis];
    let ecart = 0;
    for (let i = 1; i < progres.length; i++) ecart = Math.max(ecart, progres[i] - progres[i - 1]);
    return { duree: b.remis - debut, pause, ecartProgres: ecart, progres: b.progres.filter(dans).length };
  }, debut);
}

async function tailles(dossier) {
  const assets = join(dossier, 'dist', 'assets');
  const noms = await readdir(assets);
  const taille = async (n) => (await stat(join(assets, n))).size;
  return {
    index: await Promise.all(noms.filter((n) => /^index-.*\.(js|css)$/.test(n)).map(async (n) => `${n} ${await taille(n)} o`)),
    moteur: await Promise.all(noms.filter((n) => n.startsWith('moteur.worker')).map(async (n) => `${n} ${await taille(n)} o`)),
  };
}

const pages = await servirPages('documents', { index: 'index.html' }, { dossierPublic: true });
let navigateur;
try {
  const t = await tailles(pages.dossier);
  navigateur = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGUMENTS_CHROMIUM });
  const contexte = await navigateur.newContext({ viewport: { width: 1280, height: 800 }, locale: 'fr-FR' });
  const page = await contexte.newPage();
  const id = (x) => page.getByTestId(x);
  await page.goto(pages.url);
  await id('champ-identifiant').fill('patron');
  await id('champ-pin').fill('123456');
  await id('bouton-creer-proprietaire').click();
  await id('accueil').waitFor();
  console.log(`Banc des documents A4 — Chromium ${navigateur.version()}, charge de la machine ${loadavg().map((c) => c.toFixed(1)).join(' / ')} (une machine chargée ralentit chaque mesure)`);
  console.log(`fichiers chargés au démarrage : ${t.index.join(', ')} ; moteur PDF et polices, chargés au premier document seulement : ${t.moteur.join(', ')}`);

  const ouvrirVentes = async (n) => {
    await ecrireVentes(page, n);
    await page.reload();
    await id('accueil').waitFor();
    await page.evaluate(SONDES);
    await id('nav-module2').first().click();
    await page.locator('[data-testid="espace-module"][data-module="module2"]').waitFor();
    await page.locator('[data-testid=ligne-fiche]').first().waitFor();
  };

  // Record sheets: the first one loads the engine.
  await ouvrirVentes(20);
  await page.getByRole('button', { name: 'Ouvrir', exact: true }).first().click();
  await id('fiche-detail').waitFor();
  const fiches = [];
  for (let i = 0; i < 6; i++) fiches.push(await mesurerExport(page, () => id('fiche-exporter-pdf').click()));
  const suivantes = fiches.slice(1).map((f) => f.duree);
  console.log(`fiche A4 en PDF, du clic au fichier remis : première (moteur chargé) ${ms(fiches[0].duree)} — ${verdict(fiches[0].duree, 1000)} ; suivantes médiane ${ms(mediane(suivantes))}, max ${ms(Math.max(...suivantes))} — ${verdict(Math.max(...suivantes), 300)}`);

  // 1 000 records, landscape, 9 columns, beside Chromium's print-to-PDF of the printable page.
  await ouvrirVentes(1000);
  await page.getByRole('checkbox', { name: 'Tout sélectionner' }).check();
  const listes = [];
  for (let i = 0; i < 3; i++) listes.push(await mesurerExport(page, () => id('exporter-pdf-selection').click()));
  await page.evaluate(() => {
    new MutationObserver((ms) => ms.forEach((m) => m.addedNodes.forEach((n) => {
      if (n instanceof HTMLIFrameElement && n.dataset.testid === 'cadre-impression') n.contentWindow.print = () => (window.banc.html = n.contentDocument.documentElement.outerHTML);
    }))).observe(document.body, { childList: true });
  });
  await id('apercu-module2').click();
  await id('apercu-imprimer').click();
  await page.waitForFunction(() => window.banc.html);
  const html = await page.evaluate(() => window.banc.html);
  await id('fermer-apercu').click();
  const autre = await contexte.newPage();
  const impressions = [];
  for (let i = 0; i < 3; i++) {
    await autre.setContent(html);
    const t0 = Date.now();
    await autre.pdf({ preferCSSPageSize: true, printBackground: true });
    impressions.push(Date.now() - t0);
  }
  await autre.close();
  const durees = listes.map((l) => l.duree);
  console.log(`liste de 1 000 ventes, paysage, 9 colonnes, du clic au fichier remis : médiane ${ms(mediane(durees))}, max ${ms(Math.max(...durees))} — ${verdict(Math.max(...durees), 2000)} ; référence : impression PDF de Chromium de la même page imprimable ${ms(mediane(impressions))} (médiane de 3)`);
  await page.getByRole('checkbox', { name: 'Tout sélectionner' }).uncheck();

  // The same first list at a user's pace: the selection shows the PDF button, which starts the
  // engine; the click comes 1.5 s later. Beside the figure above (a click at once), not instead.
  await ouvrirVentes(1000);
  await page.getByRole('checkbox', { name: 'Tout sélectionner' }).check();
  await page.waitForTimeout(1500);
  const auRythme = await mesurerExport(page, () => id('exporter-pdf-selection').click());
  console.log(`  la première de ces listes, cliquée 1,5 s après la sélection (le moteur se charge et se prépare entre-temps) : ${ms(auRythme.duree)}`);
  await page.getByRole('checkbox', { name: 'Tout sélectionner' }).uncheck();

  // The large export: the page keeps answering and shows its progress.
  await ouvrirVentes(nGrand);
  await page.getByRole('checkbox', { name: 'Tout sélectionner' }).check();
  const grand = await mesurerExport(page, () => id('exporter-pdf-selection').click());
  console.log(`export de ${nGrand} ventes : ${ms(grand.duree)} du clic au fichier remis — ${verdict(grand.duree, 10_000)} ; plus longue pause d'un battement de 16 ms pendant l'export ${ms(grand.pause)} — ${verdict(grand.pause, 100)} ; ${grand.progres} textes de progression, plus long écart ${ms(grand.ecartProgres)} — ${verdict(grand.ecartProgres, 1000)}`);
  await page.getByRole('checkbox', { name: 'Tout sélectionner' }).uncheck();

  // The preview of every shown record.
  const ouvertures = [];
  const changements = [];
  for (let i = 0; i < 3; i++) {
    ouvertures.push(
      await page.evaluate(
        () =>
          new Promise((ok) => {
            const t0 = performance.now();
            document.querySelector('[data-testid^=apercu-module2]').click();
            const voir = () => (document.querySelector('[data-testid=apercu-feuille-a4]') ? requestAnimationFrame(() => ok(performance.now() - t0)) : requestAnimationFrame(voir));
            voir();
          }),
      ),
    );
    for (let k = 0; k < 3; k++)
      changements.push(
        await page.evaluate(
          () =>
            new Promise((ok) => {
              const avant = document.querySelector('[data-testid=doc-page-ind]').textContent;
              const t0 = performance.now();
              document.querySelector('[data-testid=doc-page-suiv]').click();
              const voir = () => (document.querySelector('[data-testid=doc-page-ind]').textContent !== avant ? requestAnimationFrame(() => ok(performance.now() - t0)) : requestAnimationFrame(voir));
              voir();
            }),
        ),
      );
    await id('fermer-apercu').click();
  }
  console.log(`aperçu de ${nGrand} ventes : ouverture médiane ${ms(mediane(ouvertures))}, max ${ms(Math.max(...ouvertures))} — ${verdict(Math.max(...ouvertures), 300)} ; page suivante médiane ${ms(mediane(changements))}, max ${ms(Math.max(...changements))} — ${verdict(Math.max(...changements), 100)}`);
} finally {
  await navigateur?.close();
  await pages.fermer();
}

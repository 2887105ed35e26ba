#!/usr/bin/env node
// Documents of several lines: builds bench/lignes/ with Vite into a temporary folder, opens it in
// Debian's Chromium (on-disk profile, strict durability) over a store of 10 000 sales and prints the
// figures beside their references measured in the same run.
// Usage: node bench/lignes-bench.mjs [sales, default 10000] [repetitions, default 15]
import { availableParallelism, loadavg } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { ARGUMENTS_CHROMIUM, CHROMIUM, servirPages, verdict } from './commun.mjs';

const nVentes = Number(process.argv[2] ?? 10_000);
const repetitions = Number(process.argv[3] ?? 15);
const ms = (n) => `${n.toFixed(1)} ms`;

const pages = await servirPages('lignes', { banc: 'bench/lignes/index.html' });
let contexte;
try {
  contexte = await chromium.launchPersistentContext(join(pages.dossier, 'profil'), { executablePath: CHROMIUM, headless: true, args: ARGUMENTS_CHROMIUM });
  const page = contexte.pages()[0] ?? (await contexte.newPage());
  page.on('pageerror', (e) => console.error(String(e)));
  await page.goto(`${pages.url}bench/lignes/index.html`);
  await page.waitForFunction(() => document.title === 'banc prêt');
  console.log(`Banc des documents à plusieurs lignes — Chromium ${contexte.browser()?.version() ?? ''}, ${availableParallelism()} cœurs, charge ${loadavg()[0].toFixed(1)}`);
  // Each figure twice: over an empty sales table, then over the full one (it should not slow them).
  for (const n of [0, nVentes]) {
    await page.evaluate((n) => window.bancLignes.preparer(n), n);
    console.log(`${n} ventes dans le magasin, durabilité stricte`);
    const s = await page.evaluate((n) => window.bancLignes.sauvegardes(n), repetitions);
    console.log(`document de 20 lignes avec mouvements de stock : médiane ${ms(s.avec.mediane)} (min ${ms(s.avec.min)}, max ${ms(s.avec.max)}, ${s.avec.n} fois) — ${verdict(s.avec.mediane, 50)}`);
    console.log(`  référence : 20 enregistrements journalisés un par un ${ms(s.seules.mediane)} ; le même document sans mouvements ${ms(s.sans.mediane)}`);
    const ratio = s.avec.mediane / s.sans.mediane;
    console.log(`  coût des mouvements : ${ratio.toFixed(2)} × le document sans mouvements — objectif ≤ 1,3 ${ratio <= 1.3 ? 'atteint' : 'MANQUÉ'}`);
    const o = await page.evaluate((n) => window.bancLignes.ouverture(n), repetitions);
    console.log(`ouverture pour modification (clic → 20e ligne dessinée) : médiane ${ms(o.mediane)} (max ${ms(o.max)}) — ${verdict(o.mediane, 100)}`);
    const a = await page.evaluate((n) => window.bancLignes.documentA4(n), repetitions);
    console.log(`document A4 (lignes lues → PDF) : premier de la série ${ms(a.premiere)} (le premier tour charge le moteur), à chaud médiane ${ms(a.chaud.mediane)} (max ${ms(a.chaud.max)}) — ${verdict(a.chaud.mediane, 300)}`);
  }
  console.log(`charge en fin de banc ${loadavg()[0].toFixed(1)}`);
} finally {
  await contexte?.close();
  await pages.fermer();
}

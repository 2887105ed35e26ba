#!/usr/bin/env node
// Workspace benchmark: builds bench/espace/ with Vite into a temporary folder, serves it on loopback,
// opens it in Debian's Chromium with 10 000 sales in the real store and prints the figures.
// Usage: node bench/espace-bench.mjs [number of sales, default 10000]
import { loadavg } from 'node:os';
import { chromium } from 'playwright-core';
import { ARGUMENTS_CHROMIUM, CHROMIUM, mediane, servirPages, verdict } from './commun.mjs';

const nVentes = Number(process.argv[2] ?? 10_000);


const ms = (n) => `${n.toFixed(1)} ms`;

const pages = await servirPages('espace', { banc: 'bench/espace/index.html' });
let navigateur;
try {
  navigateur = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGUMENTS_CHROMIUM });
  const page = await navigateur.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(`${pages.url}bench/espace/index.html`);
  await page.waitForFunction(() => document.title === 'banc prêt');
  const n = await page.evaluate((k) => window.bancEspace.preparer(k), nVentes);
  console.log(`Banc de l'espace module — Chromium ${navigateur.version()}, ${n} ventes dans le stockage local, ` +
    `charge de la machine ${loadavg().map((c) => c.toFixed(1)).join(' / ')} (une machine chargée ralentit chaque mesure)`);

  const lectures = [];
  for (let i = 0; i < 3; i++) lectures.push(await page.evaluate(() => window.bancEspace.lecture(true)));
  const lecturesChaudes = [];
  for (let i = 0; i < 3; i++) lecturesChaudes.push(await page.evaluate(() => window.bancEspace.lecture(false)));
  const brutes = [];
  for (let i = 0; i < 3; i++) brutes.push(await page.evaluate(() => window.bancEspace.lectureBrute()));
  console.log(`lecture seule de la table des ventes : stockage ${ms(mediane(lectures))} (copie en mémoire vide), ` +
    `${ms(mediane(lecturesChaudes))} (copie en mémoire), getAll IndexedDB seul ${ms(mediane(brutes))}`);
  const froides = [];
  for (let i = 0; i < 5; i++) froides.push(await page.evaluate(() => window.bancEspace.ouverture('froide')));
  const drawn = await page.evaluate(() => window.bancEspace.affichees());
  const memoire = [];
  for (let i = 0; i < 5; i++) memoire.push(await page.evaluate(() => window.bancEspace.ouverture('memoire')));
  console.log(`ouverture sans la lecture IndexedDB (fiches déjà en mémoire) : médiane ${ms(mediane(memoire))}, max ${ms(Math.max(...memoire))} — ${verdict(mediane(memoire), 300)}`);
  console.log(`ouverture à froid (copie en mémoire vide) jusqu'à la liste dessinée : médiane ${ms(mediane(froides))}, première ${ms(froides[0])}, max ${ms(Math.max(...froides))} (${drawn} lignes dessinées sur ${n}) — ${verdict(mediane(froides), 300)}`);
  const chaudes = [];
  for (let i = 0; i < 5; i++) chaudes.push(await page.evaluate(() => window.bancEspace.ouverture('chaude')));
  console.log(`ouverture après le préchauffage de la connexion (tables en mémoire) jusqu'à la liste dessinée : médiane ${ms(mediane(chaudes))}, première ${ms(chaudes[0])}, max ${ms(Math.max(...chaudes))} — ${verdict(mediane(chaudes), 300)}`);

  // The first keystroke right after opening also folds the records whose search text the
  // background preparation has not reached yet; it is printed apart from the others.
  const premiere = await page.evaluate(() => window.bancEspace.frappe('c'));
  await page.evaluate(() => window.bancEspace.frappe(''));
  console.log(`première frappe aussitôt après l'ouverture : ${ms(premiere.duree)}`);
  await page.waitForTimeout(1000);
  const frappes = [];
  let texte = '';
  for (const c of 'chantier djiri') {
    texte += c;
    frappes.push(await page.evaluate((t) => window.bancEspace.frappe(t), texte));
  }
  for (let i = texte.length - 1; i >= 0; i--) frappes.push(await page.evaluate((t) => window.bancEspace.frappe(t), texte.slice(0, i)));
  const durees = frappes.map((f) => f.duree);
  console.log(`frappe dans la recherche jusqu'à la liste redessinée : médiane ${ms(mediane(durees))}, max ${ms(Math.max(...durees))} sur ${durees.length} frappes (${frappes[texte.length - 1].lignes} résultats pour « ${texte} ») — ${verdict(Math.max(...durees), 100)}`);

  const tris = [];
  for (const cle of ['nom_client', 'nom_client', 'quantite', 'date_vente', 'date_vente']) tris.push(await page.evaluate((k) => window.bancEspace.tri(k), cle));
  console.log(`bascule de tri (texte, nombre, date) : médiane ${ms(mediane(tris))}, max ${ms(Math.max(...tris))} — ${verdict(Math.max(...tris), 100)}`);

  const exports = [];
  for (let i = 0; i < 3; i++) exports.push(await page.evaluate(() => window.bancEspace.export()));
  console.log(`export CSV de ${n} fiches (texte, Base64, message) : médiane ${ms(mediane(exports.map((e) => e.duree)))}, ${(exports[0].octetsBase64 / 1e6).toFixed(1)} Mo en Base64 — ${verdict(Math.max(...exports.map((e) => e.duree)), 1000)}`);
} finally {
  await navigateur?.close();
  await pages.fermer();
}

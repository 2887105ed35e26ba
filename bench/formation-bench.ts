// Training benchmark: builds bench/formation/ with Vite into a temporary folder, serves it on
// loopback, opens it in Debian's Chromium and prints the certificate and training-screen figures,
// each beside its reference measured in the same run.
// Usage: npx vite-node bench/formation-bench.ts [training records, default 10000]
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { construireDescriptionTitre } from '../documents/titres/description';
import { ARGUMENTS_CHROMIUM, CHROMIUM, mediane, RACINE, servirPages, verdict } from './commun.mjs';
import { DEMANDE } from './formation/demande';

const nFiches = Number(process.argv[2] ?? 10_000);
const ms = (n: number) => `${n.toFixed(1)} ms`;
const requerir = createRequire(import.meta.url);

/** The same description rendered by pdfmake under Node: the reference. */
async function rendreSousNode(): Promise<{ duree: number; octets: number }> {
  const pdfMake = requerir(join(RACINE, 'node_modules/pdfmake/build/pdfmake.js'));
  const vfs = requerir(join(RACINE, 'node_modules/pdfmake/build/vfs_fonts.js'));
  const image = async (nom: string) => `data:image/png;base64,${(await readFile(join(RACINE, 'assets/medias/editeur', nom))).toString('base64')}`;
  const images = { logo: await image('logo-editeur.png'), signature: await image('signature-editeur.png'), cachet: await image('cachet-editeur.png') };
  const debut = performance.now();
  const description = construireDescriptionTitre(DEMANDE, images, 'Roboto');
  const base64: string = await new Promise((ok) => pdfMake.createPdf(description, undefined, undefined, vfs).getBase64(ok));
  return { duree: performance.now() - debut, octets: Math.floor((base64.length * 3) / 4) };
}

const pages = await servirPages('formation', { banc: 'bench/formation/index.html' }, { dossierPublic: true });
let navigateur;
try {
  navigateur = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGUMENTS_CHROMIUM });
  const contexte = await navigateur.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true });
  const page = await contexte.newPage();
  const tailles: number[] = [];
  page.on('download', async (d) => {
    const chemin = await d.path();
    if (chemin) tailles.push((await readFile(chemin)).length);
  });
  await page.goto(`${pages.url}bench/formation/index.html`);
  await page.waitForFunction(() => document.title === 'banc prêt');
  console.log(`Banc de la formation — Chromium ${navigateur.version()}, charge de la machine ${loadavg().map((c) => c.toFixed(1)).join(' / ')} (une machine chargée ralentit chaque mesure)`);

  const premier = await page.evaluate(() => window.bancFormation.certificat());
  if (!premier.ok) throw new Error(premier.message);
  const chauds: number[] = [];
  for (let i = 0; i < 7; i++) chauds.push((await page.evaluate(() => window.bancFormation.certificat())).duree);
  const references: number[] = [];
  let octetsNode = 0;
  for (let i = 0; i < 5; i++) {
    const r = await rendreSousNode();
    references.push(r.duree);
    octetsNode = r.octets;
  }
  await page.waitForTimeout(500);
  const taille = tailles.at(-1) ?? 0;
  console.log(`certificat, du clic au fichier enregistré : premier après le démarrage (chargement du moteur) ${ms(premier.duree)} — ${verdict(premier.duree, 2500)}`);
  console.log(`certificat à chaud : médiane ${ms(mediane(chauds))}, max ${ms(Math.max(...chauds))} — ${verdict(mediane(chauds), 400)} ; ` +
    `référence pdfmake sous Node (même description) : médiane ${ms(mediane(references))}, rapport ${(mediane(chauds) / mediane(references)).toFixed(2)}× (objectif ≤ 2×)`);
  console.log(`taille du fichier : ${(taille / 1024).toFixed(1)} Kio (Node : ${(octetsNode / 1024).toFixed(1)} Kio) — ${taille < 200 * 1024 ? 'objectif < 200 Kio atteint' : 'OBJECTIF < 200 Kio MANQUÉ'}`);

  const n = await page.evaluate((k) => window.bancFormation.preparer(k), nFiches);
  const froides: number[] = [];
  for (let i = 0; i < 5; i++) froides.push(await page.evaluate(([a]) => window.bancFormation.ouverture(true, a), [n]));
  const chaudes: number[] = [];
  for (let i = 0; i < 5; i++) chaudes.push(await page.evaluate(([a]) => window.bancFormation.ouverture(false, a), [n]));
  const brutes: number[] = [];
  for (let i = 0; i < 5; i++) brutes.push(await page.evaluate(() => window.bancFormation.lectureBrute()));
  console.log(`écran de formation avec ${n} fiches d'entraînement dans une table, jusqu'aux comptes affichés : ` +
    `à froid médiane ${ms(mediane(froides))} (getAll IndexedDB seul ${ms(mediane(brutes))}), ` +
    `à chaud médiane ${ms(mediane(chaudes))}, max ${ms(Math.max(...chaudes))} — ${verdict(mediane(chaudes), 100)}`);
} finally {
  await navigateur?.close();
  await pages.fermer();
}

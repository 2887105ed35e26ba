#!/usr/bin/env node
// Store benchmark: builds bench/store/ with Vite into a temporary folder, serves it on loopback,
// opens it in Debian's Chromium (persistent on-disk profile, so durability is real) and prints
// the figures. Usage: node bench/store-bench.mjs [number of saves, default 1000]
import { availableParallelism, loadavg } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { ARGUMENTS_CHROMIUM, CHROMIUM, mediane, servirPages, verdict } from './commun.mjs';

const nSauvegardes = Number(process.argv[2] ?? 1000);


const ms = (n) => `${n.toFixed(2)} ms`;

const pages = await servirPages('stockage', { banc: 'bench/store/index.html' });
let contexte;
try {
  contexte = await chromium.launchPersistentContext(join(pages.dossier, 'profil'), {
    executablePath: CHROMIUM,
    headless: true,
    args: ARGUMENTS_CHROMIUM,
  });
  const page = contexte.pages()[0] ?? (await contexte.newPage());
  await page.goto(`${pages.url}bench/store/index.html`);
  await page.waitForFunction(() => document.title === 'banc prêt');

  // Figures depend heavily on what else runs: print the machine's load beside them.
  console.log(`Banc du stockage — Chromium ${contexte.browser()?.version() ?? ''}, profil sur disque, ` +
    `${availableParallelism()} cœurs, charge moyenne ${loadavg()[0].toFixed(1)}`);
  const effective = await page.evaluate(() => window.bancStore.durabiliteEffective('strict'));
  console.log(`durabilité des transactions d'écriture vue par le moteur : ${effective}`);
  const strict = await page.evaluate((n) => window.bancStore.sauvegardes('strict', n), nSauvegardes);
  const relache = await page.evaluate((n) => window.bancStore.sauvegardes('relaxed', n), nSauvegardes);
  console.log(`enregistrerFiche journalisé, médiane sur ${strict.n} : durabilité stricte ${ms(strict.mediane)} ` +
    `(p95 ${ms(strict.p95)}) ; relâchée ${ms(relache.mediane)} (p95 ${ms(relache.p95)}) — ${verdict(strict.mediane, 50)}`);
  const lecture = await page.evaluate(() => window.bancStore.lectureTable(10_000, 5));
  const brutes = [];
  for (let i = 0; i < 3; i++) brutes.push(await page.evaluate(() => window.bancStore.lectureBrute('catalogue_quincaillerie')));
  brutes.sort((a, b) => a - b);
  console.log(`lecture d'une table de 10 000 fiches : première ${ms(lecture.premiere)}, ` +
    `médiane sur ${lecture.repetee.n} ${ms(lecture.repetee.mediane)} (getAll IndexedDB seul ${ms(brutes[1])}) — ` +
    verdict(lecture.premiere, 150));
  const verification = await page.evaluate(() => window.bancStore.verificationJournal(10_000, 3));
  console.log(`verifierJournal sur 10 000 entrées : médiane sur ${verification.n} ${ms(verification.mediane)} ` +
    `(max ${ms(verification.max)}) — ${verdict(verification.mediane, 300)}`);
  const empreintes = await page.evaluate(() => window.bancStore.empreintesJournal(10_000, 5));
  console.log(`  dont les condensés SHA-256 (@noble/hashes) des 10 000 entrées : médiane sur ${empreintes.n} ${ms(empreintes.mediane)}`);
  const reactivite = await page.evaluate(() => window.bancStore.reactiviteVerification(10_000));
  const { tranches } = reactivite;
  console.log(`  pendant la vérification : ${ms(tranches.duree)} au total, plus longue tâche signalée ` +
    `${tranches.longueTache ? ms(tranches.longueTache) : 'aucune > 50 ms'}, plus long écart de la boucle d'événements ` +
    `${ms(tranches.ecartMax)} — ${verdict(Math.max(tranches.longueTache, tranches.ecartMax), 200)} ; ` +
    `référence : la même chaîne vérifiée d'un bloc ${ms(reactivite.unBloc)} (une seule tâche), lecture seule du journal ${ms(reactivite.lecture)}`);
  const ecran = await page.evaluate(() => window.bancStore.ouvertureJournal(10_000, 5));
  console.log(`ouverture de l'écran du journal (10 000 entrées, 80 lignes affichées) : première ${ms(ecran.premiere)}, ` +
    `médiane sur ${ecran.repetee.n} ${ms(ecran.repetee.mediane)} — ${verdict(ecran.premiere, 100)} ; ` +
    `référence : lecture des 80 entrées seule, médiane ${ms(ecran.lecture.mediane)}`);
} finally {
  await contexte?.close();
  await pages.fermer();
}

#!/usr/bin/env node
// Backup and sync benchmark: builds bench/echanges/ with Vite into a temporary folder, serves it on
// loopback, opens it in Debian's Chromium and prints each figure beside its reference measured in the
// same run (bare IndexedDB, JSON.stringify, Python's hashlib for the key derivation).
// Usage: node bench/echanges-bench.mjs [records, default 10000] [sauvegarde|restauration|import|export …, default all]
import { execFileSync } from 'node:child_process';
import { availableParallelism, loadavg } from 'node:os';
import { chromium } from 'playwright-core';
import { ARGUMENTS_CHROMIUM, CHROMIUM, servirPages, verdict } from './commun.mjs';

const n = Number(process.argv[2] ?? 10_000);
const choisies = process.argv.slice(3);
/** A step runs when none is named or when it is; the restore needs the backup made before it. */
const lancer = (nom) => choisies.length === 0 || choisies.includes(nom) || (nom === 'sauvegarde' && choisies.includes('restauration'));
const tache = (m) => `plus longue tâche ${ms(m.tacheMax)} (${m.tacheMaxQuoi})`;
const ms = (v) => `${Math.round(v)} ms`;
const mo = (octets) => `${(octets / 1e6).toFixed(1)} Mo`;

/** Python's PBKDF2 with the same parameters: the reference for the derivation. */
function derivationPython() {
  const sortie = execFileSync('python3', ['-c',
    'import hashlib,os,time\nt=time.perf_counter()\nhashlib.pbkdf2_hmac("sha256",b"phrase du banc 2026",os.urandom(16),600000,32)\nprint((time.perf_counter()-t)*1000)']);
  return Number(sortie.toString());
}

const pages = await servirPages('echanges', { banc: 'bench/echanges/index.html' }, { lisible: true });
let navigateur;
try {
  navigateur = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGUMENTS_CHROMIUM });
  const page = await navigateur.newPage();
  page.on('console', (m) => process.env.FERROLIA_BANC_DETAIL && console.log(m.text()));
  page.on('download', (d) => void d.delete().catch(() => undefined));
  await page.goto(`${pages.url}bench/echanges/index.html`);
  await page.waitForFunction(() => document.title === 'banc prêt');
  console.log(`Banc des sauvegardes et paquets — Chromium ${navigateur.version()}, ${availableParallelism()} cœurs, ` +
    `charge moyenne ${loadavg()[0].toFixed(1)}`);
  const lignes = await page.evaluate((k) => window.bancEchanges.remplir(k), n);
  const python = derivationPython();

  if (lancer('sauvegarde')) {
    const s = await page.evaluate(() => window.bancEchanges.sauvegarde());
    const sansDerivation = s.duree - s.derivation;
    console.log(`sauvegarde de ${lignes} fiches (clair ${mo(s.octetsClair)}, fichier ${mo(s.octetsFichier)}) : ` +
      `${ms(s.duree)} dont dérivation ${ms(s.derivation)} (Python hashlib ${ms(python)}) — hors dérivation ${ms(sansDerivation)}, ${verdict(sansDerivation, 2000)}`);
    console.log(`  étapes : lecture ${ms(s.etapes.lecture)}, texte clair par tranches ${ms(s.etapes.clair)}, chiffrement avec dérivation ${ms(s.etapes.chiffrement_avec_derivation)}, ` +
      `octets du fichier par tranches ${ms(s.etapes.texte)} (JSON.stringify indenté seul ${ms(s.reference.stringify)}), ` +
      `téléchargement ${ms(s.etapes.enregistrement)} ; ${tache(s)}`);
  }

  if (lancer('restauration')) {
    const r = await page.evaluate(() => window.bancEchanges.restauration());
    const restaurationSans = r.duree - r.derivation;
    console.log(`restauration (${r.message}) : ${ms(r.duree)} dont dérivation ${ms(r.derivation)} — hors dérivation ${ms(restaurationSans)} ` +
      `(IndexedDB seul, vider et remplir en une transaction : ${ms(r.brut)}), ${verdict(restaurationSans, 3000)} ; ${tache(r)}`);
  }

  if (lancer('import')) {
    const f = await page.evaluate(() => window.bancEchanges.fusion());
    console.log(`import d'un paquet de ${mo(f.octets)} (${f.message}) : ${ms(f.duree)} (fusion pure ${ms(f.pure)}, ` +
      `JSON.parse seul ${ms(f.analyse)}, IndexedDB seul, lire et réécrire en une transaction : ${ms(f.brut)}), ` +
      `${verdict(f.duree, 2000)} ; ${tache(f)}`);
  }

  if (lancer('export')) {
    const p = await page.evaluate(() => window.bancEchanges.exportPaquet());
    console.log(`export du paquet : ${ms(p.duree)}, ${verdict(p.duree, 1000)} ; ${tache(p)}`);
  }
} finally {
  await navigateur?.close();
  await pages.fermer();
}

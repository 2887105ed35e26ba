#!/usr/bin/env node
// PBKDF2 without Web Crypto: builds bench/pbkdf2/ with Vite, serves it on loopback and, in Debian's
// Chromium, prints one 600 000-iteration digest by the fallback beside Web Crypto's in the same page:
// as a sign-in runs it (workers warmed when the form shows, then the digest asked after the user has
// typed), in a worker that was not warmed, a PIN and a password side by side, and for reference on
// the page's thread once optimised and in script alone, each also as the processor time of the page's
// process (Linux only, from /proc); then Python's hashlib on this machine as a
// native reference, with and without the processor's SHA instructions (OpenSSL's own switch): Web
// Crypto uses them where present, code in a page cannot.
// Usage: node bench/pbkdf2-bench.mjs [runs, default 5]
import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { chromium } from 'playwright-core';
import { ARGUMENTS_CHROMIUM, CHROMIUM, mediane, servirPages } from './commun.mjs';

const essais = Number(process.argv[2] ?? 5);
const SEL = '000102030405060708090a0b0c0d0e0f';
const ATTENDU = '93922e39f17be3ac82ee49e41b689b2f825ffcb9b18c64406350c92b4fa3c59c';
/** What the user spends typing an identifier and a PIN after the form shows, at the least. */
const SAISIE_MS = 2000;
const OBJECTIF = 2.5;
const ms = (n) => `${n.toFixed(1)} ms`;

// Bit 29 of the extended-features word masks the SHA extensions in OpenSSL.
const SANS_EXTENSIONS_SHA = { ...process.env, OPENSSL_ia32cap: ':~0x20000000' };

function pythonHashlib(env = process.env) {
  const code = `import hashlib,time
for _ in range(${essais}):
    t=time.perf_counter(); hashlib.pbkdf2_hmac('sha256', b'123456', bytes.fromhex('${SEL}'), 600000); print((time.perf_counter()-t)*1000)`;
  const r = spawnSync('python3', ['-c', code], { encoding: 'utf8', env });
  return r.status === 0 ? r.stdout.trim().split('\n').map(Number) : null;
}

/** The renderer processes of the Chromium this script started (a page's scripts and workers run there). */
function processusDeRendu() {
  const liste = [];
  for (const p of readdirSync('/proc')) {
    if (!/^\d+$/.test(p)) continue;
    try {
      const stat = readFileSync(`/proc/${p}/stat`, 'utf8');
      liste.push({ pid: Number(p), ppid: Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]), rendu: readFileSync(`/proc/${p}/cmdline`, 'utf8').includes('--type=renderer') });
    } catch {
      // ended meanwhile
    }
  }
  const descendants = new Set([process.pid]);
  for (let ajout = true; ajout; ) {
    ajout = false;
    for (const p of liste) if (descendants.has(p.ppid) && !descendants.has(p.pid)) ajout = descendants.add(p.pid);
  }
  return liste.filter((p) => p.rendu && descendants.has(p.pid)).map((p) => p.pid);
}

/** Processor time (ms) of every thread of those processes: what a busy machine changes far less than the time itself. */
function tempsProcesseur() {
  let ns = 0;
  for (const pid of processusDeRendu()) {
    try {
      for (const tid of readdirSync(`/proc/${pid}/task`)) ns += Number(readFileSync(`/proc/${pid}/task/${tid}/schedstat`, 'utf8').split(' ')[0]);
    } catch {
      // ended meanwhile
    }
  }
  return ns / 1e6;
}

const pages = await servirPages('pbkdf2', { banc: 'bench/pbkdf2/index.html' });
let navigateur;
try {
  navigateur = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGUMENTS_CHROMIUM });
  const page = await navigateur.newPage();
  /** A freshly loaded page: nothing compiled or warmed yet. */
  const pageNeuve = async () => {
    await page.goto(`${pages.url}bench/pbkdf2/index.html`);
    await page.waitForFunction(() => document.title === 'banc prêt');
  };
  const etape = async (nom) => {
    const avant = tempsProcesseur();
    const [duree, empreinte] = await page.evaluate(([n, s]) => window.bancPbkdf2.mesurer(n, s), [nom, SEL]);
    return { duree, processeur: tempsProcesseur() - avant, empreinte };
  };
  console.log(`Banc PBKDF2 sans Web Crypto — Chromium ${navigateur.version()}, charge moyenne ${loadavg()[0].toFixed(2)} sur ${cpus().length} cœurs`);
  const mesures = [];
  for (let i = 0; i < essais; i++) {
    await pageNeuve();
    const m = { webCrypto: [await etape('webCrypto')], travailleurFroid: await etape('travailleur') };
    await pageNeuve();
    await etape('prechauffer');
    await new Promise((suite) => setTimeout(suite, SAISIE_MS));
    m.webCrypto.push(await etape('webCrypto'));
    m.travailleurPrechauffe = await etape('travailleur');
    m.deuxTravailleurs = await etape('deuxTravailleurs');
    m.webCryptoDeux = await etape('webCryptoDeux');
    await etape('optimiser');
    m.filPrincipal = await etape('filPrincipal');
    m.script = await etape('script');
    await etape('optimiserHashWasm');
    m.hashWasm = await etape('hashWasm');
    mesures.push(m);
  }
  const juste = mesures.every((m) => Object.values(m).flat().every((e) => e.empreinte === ATTENDU));
  const med = (cle, champ = 'duree') => mediane(mesures.flatMap((m) => m[cle]).map((e) => e[champ]));
  const webCrypto = med('webCrypto');
  const cpuWebCrypto = med('webCrypto', 'processeur');
  const figure = (cle, reference = 'webCrypto') =>
    `médiane ${ms(med(cle))} — ${(med(cle) / med(reference)).toFixed(2)}× (processeur ${ms(med(cle, 'processeur'))} — ${(med(cle, 'processeur') / med(reference, 'processeur')).toFixed(2)}×)`;
  const r = med('travailleurPrechauffe') / webCrypto;
  console.log(`Web Crypto (hacherSecret) : médiane ${ms(webCrypto)} sur ${2 * essais} (processeur ${ms(cpuWebCrypto)})${juste ? '' : ' — EMPREINTE FAUSSE'}`);
  console.log('repli, rapports à Web Crypto en temps écoulé (et en temps processeur du processus de la page) :');
  console.log(`  comme à la connexion (workers préchauffés à l'affichage du formulaire, condensé demandé après ${SAISIE_MS} ms de saisie) : ${figure('travailleurPrechauffe')} — ${r <= OBJECTIF ? `objectif ≤ ${OBJECTIF}× atteint` : `OBJECTIF ≤ ${OBJECTIF}× MANQUÉ`}`);
  console.log(`  PIN et mot de passe côte à côte (deux workers préchauffés ; ce qu'attend un compte avec mot de passe), rapport à Web Crypto faisant les deux à la fois (${ms(med('webCryptoDeux'))}) : ${figure('deuxTravailleurs', 'webCryptoDeux')}`);
  console.log(`  premier condensé d'une page dans un worker non préchauffé (compilation et optimisation comprises) : ${figure('travailleurFroid')}`);
  console.log(`  sur le fil de la page, code optimisé : ${figure('filPrincipal')}`);
  console.log(`  en script seul : ${figure('script')}`);
  const rLib = med('hashWasm') / webCrypto;
  console.log(`bibliothèque hash-wasm (pbkdf2, SHA-256 en WebAssembly) sur le fil de la page, compilée d'abord : ${figure('hashWasm')} — ${rLib <= OBJECTIF ? `objectif ≤ ${OBJECTIF}× atteint` : `objectif ≤ ${OBJECTIF}× manqué`} ; le repli maison au même endroit : ${ms(med('filPrincipal'))}`);
  const python = pythonHashlib();
  if (python) console.log(`référence native python hashlib.pbkdf2_hmac : médiane ${ms(mediane(python))}`);
  const sansSha = pythonHashlib(SANS_EXTENSIONS_SHA);
  if (sansSha) {
    const general = mediane(sansSha);
    console.log(`  le même sans les instructions SHA du processeur (code natif généraliste d'OpenSSL) : médiane ${ms(general)} — ${(general / webCrypto).toFixed(2)}× Web Crypto`);
    console.log(`  sur un processeur sans instructions SHA, où Web Crypto n'a que du code généraliste, le repli préchauffé ferait ${(med('travailleurPrechauffe') / general).toFixed(2)}× ce code`);
  }
  console.log(`charge moyenne à la fin ${loadavg()[0].toFixed(2)}`);
} finally {
  await navigateur?.close();
  await pages.fermer();
}

#!/usr/bin/env node
// PBKDF2 without Web Crypto: builds bench/pbkdf2/ with Vite, serves it on loopback and, in Debian's
// Chromium, prints one 600 000-iteration digest by the fallback beside Web Crypto's in the same page:
// as a sign-in runs it (workers warmed when the form shows, then the digest asked after the user has
// typed), in a worker that was not warmed, a PIN and a password side by side, and for reference on
// the page's thread once optimised and in script alone; then Python's hashlib on this machine as a
// native reference, with and without the processor's SHA instructions (OpenSSL's own switch): Web
// Crypto uses them where present, code in a page cannot.
// Usage: node bench/pbkdf2-bench.mjs [runs, default 5]
import { spawnSync } from 'node:child_process';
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
  console.log(`Banc PBKDF2 sans Web Crypto — Chromium ${navigateur.version()}, charge moyenne ${loadavg()[0].toFixed(2)} sur ${cpus().length} cœurs`);
  const mesures = [];
  for (let i = 0; i < essais; i++) {
    await pageNeuve();
    const froid = await page.evaluate((s) => window.bancPbkdf2.froid(s), SEL);
    await pageNeuve();
    const chaud = await page.evaluate(([s, saisie]) => window.bancPbkdf2.prechauffe(s, saisie), [SEL, SAISIE_MS]);
    mesures.push({ ...froid, ...chaud, webCrypto: [froid.webCrypto, chaud.webCrypto], empreintes: [...froid.empreintes, ...chaud.empreintes] });
  }
  const juste = mesures.every((m) => m.empreintes.every((e) => e === ATTENDU));
  const med = (cle) => mediane(mesures.flatMap((m) => m[cle]));
  const webCrypto = med('webCrypto');
  const rapport = (cle) => `${ms(med(cle))} — ${(med(cle) / webCrypto).toFixed(2)}× Web Crypto`;
  const r = med('travailleurPrechauffe') / webCrypto;
  console.log(`Web Crypto (hacherSecret) : médiane ${ms(webCrypto)} sur ${2 * essais}${juste ? '' : ' — EMPREINTE FAUSSE'}`);
  console.log(`repli, comme à la connexion (workers préchauffés à l'affichage du formulaire, condensé demandé après ${SAISIE_MS} ms de saisie) : médiane ${rapport('travailleurPrechauffe')} — ${r <= OBJECTIF ? `objectif ≤ ${OBJECTIF}× atteint` : `OBJECTIF ≤ ${OBJECTIF}× MANQUÉ`}`);
  console.log(`  PIN et mot de passe côte à côte (deux workers préchauffés ; ce qu'attend un compte avec mot de passe) : médiane ${ms(med('deuxTravailleurs'))} — ${(med('deuxTravailleurs') / med('webCryptoDeux')).toFixed(2)}× Web Crypto faisant les deux à la fois (${ms(med('webCryptoDeux'))})`);
  console.log(`  premier condensé d'une page dans un worker non préchauffé (compilation et optimisation comprises) : médiane ${rapport('travailleurFroid')}`);
  console.log(`  sur le fil de la page, code optimisé : médiane ${rapport('filPrincipal')}`);
  console.log(`  en script seul : médiane ${rapport('script')}`);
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

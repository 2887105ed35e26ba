#!/usr/bin/env node
// PBKDF2 without Web Crypto: builds bench/pbkdf2/ with Vite, serves it on loopback and, in Debian's
// Chromium, prints one 600 000-iteration digest by the fallback (WebAssembly iterations on the page's
// thread, the same in script, and a PIN and a password in two workers at once) beside Web Crypto's in the same page, with
// Python's hashlib on this machine as a native reference, with and without the processor's SHA
// instructions (OpenSSL's own switch): Web Crypto uses them where present, code in the page cannot.
// Usage: node bench/pbkdf2-bench.mjs [runs, default 5]
import { spawnSync } from 'node:child_process';
import { cpus, loadavg } from 'node:os';
import { chromium } from 'playwright-core';
import { ARGUMENTS_CHROMIUM, CHROMIUM, mediane, servirPages } from './commun.mjs';

const essais = Number(process.argv[2] ?? 5);
const SEL = '000102030405060708090a0b0c0d0e0f';
const ATTENDU = '93922e39f17be3ac82ee49e41b689b2f825ffcb9b18c64406350c92b4fa3c59c';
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
  await page.goto(`${pages.url}bench/pbkdf2/index.html`);
  await page.waitForFunction(() => document.title === 'banc prêt');
  console.log(`Banc PBKDF2 sans Web Crypto — Chromium ${navigateur.version()}, charge moyenne ${loadavg()[0].toFixed(2)} sur ${cpus().length} cœurs`);
  const mesures = [];
  for (let i = 0; i < essais; i++) mesures.push(await page.evaluate((s) => window.bancPbkdf2.mesurer(s), SEL));
  const juste = mesures.every((m) => m.empreintes.every((e) => e === ATTENDU));
  const med = (cle) => mediane(mesures.map((m) => m[cle]));
  const rapport = med('filPrincipal') / med('webCrypto');
  console.log(`Web Crypto (hacherSecret) : médiane ${ms(med('webCrypto'))} sur ${essais}${juste ? '' : ' — EMPREINTE FAUSSE'}`);
  console.log(`repli WebAssembly (fil de la page) : médiane ${ms(med('filPrincipal'))} — rapport ${rapport.toFixed(2)}× — ${rapport <= 2.5 ? 'objectif ≤ 2,5× atteint' : 'OBJECTIF ≤ 2,5× MANQUÉ'}`);
  console.log(`  le même en script seul : médiane ${ms(med('script'))} — rapport ${(med('script') / med('webCrypto')).toFixed(2)}×`);
  console.log(`repli en code, PIN et mot de passe dans deux workers à la fois : médiane ${ms(med('travailleursEnParallele'))}`);
  const python = pythonHashlib();
  if (python) console.log(`référence native python hashlib.pbkdf2_hmac : médiane ${ms(mediane(python))}`);
  const sansSha = pythonHashlib(SANS_EXTENSIONS_SHA);
  if (sansSha) {
    const r = mediane(sansSha) / med('webCrypto');
    console.log(`  le même sans les instructions SHA du processeur (code natif généraliste d'OpenSSL) : médiane ${ms(mediane(sansSha))} — ${r.toFixed(2)}× Web Crypto ; repli WebAssembly ${(med('filPrincipal') / mediane(sansSha)).toFixed(2)}× ce code`);
  }
} finally {
  await navigateur?.close();
  await pages.fermer();
}

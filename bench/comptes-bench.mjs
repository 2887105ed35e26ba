#!/usr/bin/env node
// Accounts benchmark: builds the application and bench/comptes/ with Vite into a temporary folder,
// serves them on loopback and, in Debian's Chromium, prints (1) the time from the start of the page
// to an interactive lock screen with 10 000 records in the store, and (2) the time of one PIN check
// beside a native PBKDF2 of the same parameters (openssl kdf and Python's hashlib) on this machine.
// Usage: node bench/comptes-bench.mjs [runs, default 7]
import { spawnSync } from 'node:child_process';
import { cpus, loadavg } from 'node:os';
import { chromium } from 'playwright-core';
import { ARGUMENTS_CHROMIUM, CHROMIUM, mediane, servirPages, verdict } from './commun.mjs';

const essais = Number(process.argv[2] ?? 7);
const SEL = '000102030405060708090a0b0c0d0e0f';
const ATTENDU = '93922e39f17be3ac82ee49e41b689b2f825ffcb9b18c64406350c92b4fa3c59c';
const NB_FICHES = 10_000;


const ms = (n) => `${n.toFixed(1)} ms`;
const min = (l) => Math.min(...l);

/** openssl has no timer of its own: its run with 1 iteration is taken off as the start-up cost. */
function opensslKdf() {
  const args = (n) => ['kdf', '-keylen', '32', '-kdfopt', 'digest:SHA256', '-kdfopt', 'pass:123456', '-kdfopt', `hexsalt:${SEL}`, '-kdfopt', `iter:${n}`, 'PBKDF2'];
  const lancer = (n) => {
    const debut = process.hrtime.bigint();
    const r = spawnSync('openssl', args(n), { encoding: 'utf8' });
    return r.status === 0 ? { duree: Number(process.hrtime.bigint() - debut) / 1e6, sortie: r.stdout } : null;
  };
  const pleins = [];
  const vides = [];
  let sortie = '';
  for (let i = 0; i < essais; i++) {
    const plein = lancer(600_000);
    const vide = lancer(1);
    if (!plein || !vide) return null;
    pleins.push(plein.duree);
    vides.push(vide.duree);
    sortie = plein.sortie;
  }
  const demarrage = mediane(vides);
  return {
    nom: 'openssl kdf',
    durees: pleins.map((d) => d - demarrage),
    juste: sortie.replace(/[^0-9a-fA-F]/g, '').toLowerCase() === ATTENDU,
  };
}

/** Python times the derivation itself, without the interpreter's start-up. */
function pythonHashlib() {
  const code = `import hashlib,time
for _ in range(${essais}):
    t=time.perf_counter(); h=hashlib.pbkdf2_hmac('sha256', b'123456', bytes.fromhex('${SEL}'), 600000); print(h.hex(), (time.perf_counter()-t)*1000)`;
  const r = spawnSync('python3', ['-c', code], { encoding: 'utf8' });
  if (r.status !== 0) return null;
  const lignes = r.stdout.trim().split('\n').map((l) => l.split(' '));
  return { nom: 'python hashlib.pbkdf2_hmac', durees: lignes.map((l) => Number(l[1])), juste: lignes.every((l) => l[0] === ATTENDU) };
}

/** Each run is a new window of the installation: empty session storage, so start-up ends on the lock screen. */
async function mesurerVerrou(contexte, url, nbFiches) {
  const interactif = [];
  const premierRendu = [];
  const deverrouillage = [];
  for (let i = 0; i < essais; i++) {
    const p = await contexte.newPage();
    await p.addInitScript(() => {
      let pret;
      window.__verrouPretPromesse = new Promise((ok) => (pret = ok));
      new MutationObserver((_m, obs) => {
        if (window.__chargement === undefined && document.querySelector('[data-testid=chargement]')) {
          window.__chargement = performance.now();
        }
        const bouton = document.querySelector('[data-testid=bouton-deverrouiller]');
        if (bouton && !bouton.disabled) {
          obs.disconnect();
          // Interactive once the frame holding the button has been produced.
          requestAnimationFrame(() => setTimeout(() => pret((window.__verrouPret = performance.now())), 0));
        }
      }).observe(document, { childList: true, subtree: true });
    });
    await p.goto(url);
    // A plain evaluate waits without polling: waitForFunction would load the driver's helper script
    // into the page while it starts, and the measure would include that.
    await p.evaluate(() => window.__verrouPretPromesse);
    const [pret, chargement] = await p.evaluate(() => [window.__verrouPret, window.__chargement ?? Number.NaN]);
    interactif.push(pret);
    premierRendu.push(chargement);
    await p.getByTestId('login-pin').fill('123456');
    const debut = Date.now();
    await p.getByTestId('bouton-deverrouiller').click();
    await p.waitForFunction(
      (n) => document.querySelector('[data-testid=kpi-total-fiches]')?.textContent?.replace(/\D/g, '') === String(n),
      nbFiches,
    );
    deverrouillage.push(Date.now() - debut);
    await p.close();
  }
  return { interactif, premierRendu, deverrouillage };
}

const pages = await servirPages('comptes', { app: 'index.html', banc: 'bench/comptes/index.html' }, { dossierPublic: true });
const { url } = pages;
let navigateur;
try {
  navigateur = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGUMENTS_CHROMIUM });
  const contexte = await navigateur.newContext({ viewport: { width: 1280, height: 800 } });
  console.log(`Banc des comptes — Chromium ${navigateur.version()}, charge moyenne de la machine ${loadavg()[0].toFixed(2)} sur ${cpus().length} cœurs`);

  // An owner, then 10 000 records spread over the five module tables.
  const page = await contexte.newPage();
  await page.goto(url);
  await page.getByTestId('champ-pin').fill('123456');
  await page.getByTestId('bouton-creer-proprietaire').click();
  await page.getByTestId('accueil').waitFor();
  const vide = await mesurerVerrou(contexte, url, 0);
  console.log(
    `écran de verrouillage interactif sans fiche : médiane ${ms(mediane(vide.interactif))} sur ${essais} ` +
      `(texte de chargement affiché à ${ms(mediane(vide.premierRendu))})`,
  );
  await page.evaluate(
    (n) =>
      new Promise((ok, ko) => {
        const tables = ['catalogue_quincaillerie', 'ventes_quincaillerie', 'stocks_quincaillerie', 'achats_grossistes', 'caisse_quincaillerie'];
        const req = indexedDB.open('zelvar_com_zelvar_ferrolia');
        req.onerror = () => ko(req.error);
        req.onsuccess = () => {
          const db = req.result;
          const tx = db.transaction(tables, 'readwrite');
          const maintenant = new Date().toISOString();
          for (let i = 0; i < n; i++) {
            tx.objectStore(tables[i % tables.length]).put({
              id: `banc-${i}`,
              op_uuid: `op-banc-${i}`,
              version_enregistrement: 1,
              cree_le: maintenant,
              modifie_le: maintenant,
              est_exemple: false,
              est_formation: false,
              designation: `Article de banc ${i}`,
              observations: 'Texte de remplissage pour donner aux fiches une taille réaliste. '.repeat(3),
              prix_unitaire: i * 25,
              statut: 'Disponible',
            });
          }
          tx.oncomplete = () => {
            db.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
        };
      }),
    NB_FICHES,
  );
  await page.close();

  const { interactif, premierRendu, deverrouillage } = await mesurerVerrou(contexte, url, NB_FICHES);
  const objectif = 500;
  console.log(
    `écran de verrouillage interactif avec ${NB_FICHES} fiches (depuis le début de la page) : médiane ${ms(mediane(interactif))}, ` +
      `min ${ms(min(interactif))}, max ${ms(Math.max(...interactif))} sur ${essais} — ` +
      verdict(mediane(interactif), objectif),
  );
  console.log(
    `  dont page jusqu'au texte « Chargement… » (écrit dans index.html) : médiane ${ms(mediane(premierRendu))} ; ` +
      `puis code de la page, lecture des comptes et du profil et rendu du verrou : médiane ${ms(mediane(interactif.map((t, i) => t - premierRendu[i])))}`,
  );
  console.log(`déverrouillage complet (clic → accueil compté) : médiane ${ms(mediane(deverrouillage))}`);

  // One PIN check in the page, against native PBKDF2-HMAC-SHA-256 with the same parameters.
  const banc = await contexte.newPage();
  await banc.goto(`${url}bench/comptes/index.html`);
  await banc.waitForFunction(() => document.title === 'banc prêt');
  const juste = (await banc.evaluate((s) => window.bancComptes.empreinte(s), SEL)) === ATTENDU;
  const page_ = await banc.evaluate(([n, s]) => window.bancComptes.hachages(n, s), [essais, SEL]);
  console.log(`vérification d'un PIN dans la page (hacherSecret, 600 000 itérations) : médiane ${ms(mediane(page_))}, min ${ms(min(page_))}${juste ? '' : ' — EMPREINTE FAUSSE'}`);
  const references = [opensslKdf(), pythonHashlib()].filter(Boolean);
  for (const r of references) {
    console.log(`référence native ${r.nom} : médiane ${ms(mediane(r.durees))}, min ${ms(min(r.durees))}${r.juste ? '' : ' — EMPREINTE FAUSSE'}`);
  }
  if (references.length > 0) {
    const meilleure = references.reduce((a, b) => (mediane(a.durees) <= mediane(b.durees) ? a : b));
    const rapport = mediane(page_) / mediane(meilleure.durees);
    console.log(
      `rapport page / ${meilleure.nom} : ${rapport.toFixed(2)} — ` + (rapport <= 1.5 ? 'objectif ≤ 1,5× atteint' : 'OBJECTIF ≤ 1,5× MANQUÉ'),
    );
  } else {
    console.log('aucune référence native disponible (openssl ou python3 absents)');
  }
} finally {
  await navigateur?.close();
  await pages.fermer();
}

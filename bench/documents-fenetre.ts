/**
 * The 1 000-sale landscape list PDF in the real desktop window (build/host/ferrolia, or FERROLIA_HOTE),
 * driven through WebKitWebDriver: the page reloaded, every row selected, "Exporter PDF sélection"
 * clicked at once, from the click to the saved file's message (the host has written it): the first
 * run (engine fetched and loaded in its worker) and two more. Beside it, in the same run: WebKitGTK
 * printing the printable page of the same rows to a PDF file through GTK (ferrolia_imprimer_page).
 * Usage: npx vite-node bench/documents-fenetre.ts. Starts Xvfb itself when DISPLAY is empty.
 */
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { MODULES } from '../app/definitions';
import { requeteListe } from '../documents/composition';
import { construirePageImprimable } from '../documents/impression/pageImprimable';
import { dispositionParDefaut } from '../documents/preferences/disposition';
import { cliquer, saisir, sel } from '../tests/e2e/support/etapesFenetre';
import { binaireHote, environnementIsole, PiloteWebKit } from '../tests/e2e/support/webdriver';
import { assurerAffichage } from './affichage';
import { SCRIPT_ECRIRE_VENTES, ventes } from './ventesDocuments.mjs';

const N = 1000;
const ms = (v: number) => `${Math.round(v)} ms`;

const arreterAffichage = await assurerAffichage(141);
const racine = mkdtempSync(join(tmpdir(), 'ferrolia-banc-documents-'));
const pilote = await PiloteWebKit.demarrer({ env: environnementIsole(racine), cwd: racine });
try {
  const session = await pilote.ouvrirFenetre(binaireHote);
  await pilote.requete('POST', `/session/${session.id}/timeouts`, { script: 300_000 });
  await saisir(session, sel('champ-pin'), '123456');
  await cliquer(session, sel('bouton-creer-proprietaire'));
  await session.trouver(sel('accueil'), 60_000);
  await session.executerAsync(
    SCRIPT_ECRIRE_VENTES,
    ventes(N),
  );
  // Reloaded: no engine in the page yet, as after a start.
  await session.recharger();
  await session.trouver(sel('accueil'), 60_000);
  await cliquer(session, sel('nav-module2'));
  await session.trouver('[data-testid="espace-module"][data-module="module2"] [data-testid=ligne-fiche]', 60_000);
  // Select all, then click at once; the time runs from the click to the saved file's message.
  const exporter = () =>
    session.executerAsync<{ duree: number; message: string }>(
      `const tout = document.querySelector('input[aria-label="Tout sélectionner"]');
       if (!tout.checked) tout.click();
       await new Promise((ok) => setTimeout(ok, 0));
       const texte = () => document.querySelector('[data-testid=message-espace] span')?.textContent ?? '';
       const avant = texte();
       const debut = performance.now();
       document.querySelector('[data-testid=exporter-pdf-selection]').click();
       for (;;) {
         await new Promise((ok) => setTimeout(ok, 10));
         const vu = texte();
         if (vu !== avant && vu !== '' && !vu.startsWith('Génération du PDF A4')) return { duree: performance.now() - debut, message: vu };
       }`,
    );
  const runs = [];
  for (let i = 0; i < 3; i++) runs.push(await exporter());
  if (!runs.every((r) => r.message.includes('.pdf'))) throw new Error(`export PDF : ${runs.map((r) => r.message).join(' | ')}`);

  // Reference: WebKitGTK printing the same rows' printable page to a file through GTK.
  const imprimeur = join(dirname(binaireHote), 'ferrolia_imprimer_page');
  let reference = 'ferrolia_imprimer_page absent (cmake --build build --target ferrolia_imprimer_page)';
  if (existsSync(imprimeur)) {
    const page = join(racine, 'liste.html');
    const module = MODULES.find((m) => m.id === 'module2')!;
    writeFileSync(page, construirePageImprimable(requeteListe(module, ventes(N), dispositionParDefaut(), 'landscape', { structure: {}, devise: 'FCFA', date: '01/12/2026' }, true)));
    const t0 = performance.now();
    execFileSync(imprimeur, [page, 'landscape', join(racine, 'liste.pdf')], { timeout: 300_000 });
    reference = `impression GTK de WebKitGTK de la même page imprimable vers un fichier PDF ${ms(performance.now() - t0)}`;
  }
  const [premiere, ...suivantes] = runs.map((r) => r.duree);
  console.log(`Banc des documents A4 dans la fenêtre — charge de la machine ${loadavg().map((c) => c.toFixed(1)).join(' / ')}`);
  console.log(
    `liste de ${N} ventes, paysage, du clic au message du fichier enregistré : première (moteur chargé) ${ms(premiere)}, suivantes ${suivantes.map(ms).join(', ')} — ` +
      `${Math.max(...runs.map((r) => r.duree)) < 2000 ? 'objectif < 2000 ms atteint' : 'OBJECTIF < 2000 ms MANQUÉ'} ; référence : ${reference}`,
  );
} finally {
  await pilote.arreter();
  rmSync(racine, { recursive: true, force: true });
  arreterAffichage();
}

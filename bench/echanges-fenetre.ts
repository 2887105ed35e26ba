/**
 * Backup and restore of 10 000 records in the real desktop window (build/host/ferrolia, or
 * FERROLIA_HOTE), driven through WebKitWebDriver, with the share of the host's command bridge for the
 * file (its bytes in parts as the backup sends them, in one call, and the same size as a Base64
 * argument) beside Python decoding and writing the same Base64.
 * Usage: npx vite-node bench/echanges-fenetre.ts [records, default 10000]. Needs DISPLAY (Xvfb).
 */
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { cliquer, saisir, sel, texte } from '../tests/e2e/support/etapesFenetre';
import { binaireHote, environnementIsole, PiloteWebKit, type SessionFenetre } from '../tests/e2e/support/webdriver';

const n = Number(process.argv[2] ?? 10_000);
const PHRASE = 'phrase du banc 2026';
const ms = (v: number) => `${Math.round(v)} ms`;

/** Clicks the confirm button from inside the page and times until the settings message changes. */
function confirmerEtChronometrer(session: SessionFenetre, attendu: string): Promise<{ duree: number; message: string }> {
  return session.executerAsync(
    `const avant = document.querySelector('[data-testid=message-parametres] span')?.textContent ?? '';
     const debut = performance.now();
     document.querySelector('[data-testid=confirmer-sauvegarde]').click();
     for (;;) {
       await new Promise((ok) => setTimeout(ok, 20));
       const vu = document.querySelector('[data-testid=message-parametres] span')?.textContent ?? '';
       const erreur = document.querySelector('[data-testid=erreur-sauvegarde]')?.textContent ?? '';
       if (erreur) throw new Error(erreur);
       if (vu !== avant && vu.startsWith(args[0])) return { duree: performance.now() - debut, message: vu };
     }`,
    attendu,
  );
}

const racine = mkdtempSync(join(tmpdir(), 'ferrolia-banc-echanges-'));
const pilote = await PiloteWebKit.demarrer({ env: environnementIsole(racine), cwd: racine });
try {
  const session = await pilote.ouvrirFenetre(binaireHote);
  await pilote.requete('POST', `/session/${session.id}/timeouts`, { script: 900_000 });
  await saisir(session, sel('champ-pin'), '123456');
  await cliquer(session, sel('bouton-creer-proprietaire'));
  await session.trouver(sel('accueil'), 60_000);

  // The records go straight into the database, then the page is reloaded so that nothing is cached.
  await session.executerAsync(
    `const tables = ['catalogue_quincaillerie', 'ventes_quincaillerie', 'stocks_quincaillerie', 'achats_grossistes', 'caisse_quincaillerie'];
     const db = await new Promise((ok, ko) => { const r = indexedDB.open('zelvar_com_zelvar_ferrolia'); r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
     const tx = db.transaction(tables, 'readwrite');
     const parTable = Math.ceil(args[0] / tables.length);
     for (const t of tables) for (let i = 0; i < parTable; i++) {
       const instant = new Date(Date.UTC(2026, 0, 1) + i * 60000).toISOString();
       tx.objectStore(t).put({ id: t + '-' + i, op_uuid: crypto.randomUUID(), version_enregistrement: 1, cree_le: instant, modifie_le: instant,
         est_exemple: false, est_formation: false, code: 'FRL-2026-' + String(i).padStart(5, '0'),
         designation: 'Article de quincaillerie numéro ' + i + ' — ciment, tôle ou peinture', categorie: 'Clous, Visserie & Serrurerie',
         unite: 'Kg / Boîte', quantite: 1 + (i % 40), prix_unitaire: 1500 + i, montant_total: (1500 + i) * (1 + (i % 40)), date: '29/11/2026',
         client: 'Client ou fournisseur ' + i, statut: 'Payée & Livrée',
         observations: 'Rangé en bac étiqueté ; contrôle visuel à chaque réception, enlèvement par tricycle.' });
     }
     await new Promise((ok, ko) => { tx.oncomplete = ok; tx.onerror = () => ko(tx.error); });
     db.close();`,
    n,
  );
  await session.recharger();
  await session.trouver(sel('accueil'), 60_000);
  await cliquer(session, sel('bouton-parametres'));

  const derivation = await session.executerAsync<number>(
    `const debut = performance.now();
     const m = await crypto.subtle.importKey('raw', new TextEncoder().encode('x'), 'PBKDF2', false, ['deriveKey']);
     await crypto.subtle.deriveKey({ name: 'PBKDF2', salt: new Uint8Array(16), iterations: 600000, hash: 'SHA-256' }, m, { name: 'AES-GCM', length: 256 }, false, ['encrypt']);
     return performance.now() - debut;`,
  );
  console.log(`Banc des sauvegardes dans la fenêtre — ${n} fiches, charge moyenne ${loadavg()[0].toFixed(1)}`);

  await cliquer(session, sel('btn-exporter-sauvegarde'));
  await saisir(session, sel('input-phrase-sauvegarde'), PHRASE);
  await saisir(session, sel('input-phrase-sauvegarde-confirmation'), PHRASE);
  const prefixe = 'Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : ';
  const exportation = await confirmerEtChronometrer(session, prefixe);
  const chemin = exportation.message.slice(prefixe.length);
  const taille = statSync(chemin).size;

  // The bridge alone for a file of that size: its bytes in parts of 2 MiB, as the backup sends
  // them, the same bytes in one call, then the same size as Base64 text (the path of the other
  // files), each to the host's file saving.
  const pont = await session.executerAsync<{ parties: number; octets: number; base64: number; longueur: number }>(
    `const octets = new Uint8Array(args[0]).fill(120);
     const hote = window.zelvarHote;
     let debut = performance.now();
     const envoi = await hote.invoke('ouvrir_envoi_fichier', { dossierApp: 'ZELVAR Ferrolia', nomFichier: 'banc-pont.json' });
     for (let p = 0; p < octets.length; p += 2097152) await hote.invoke('ajouter_envoi_fichier', { envoi, contenu: octets.subarray(p, p + 2097152) });
     await hote.invoke('terminer_envoi_fichier', { envoi, ouvrirApres: false });
     const dureeParties = performance.now() - debut;
     debut = performance.now();
     await window.zelvarHote.invoke('enregistrer_octets_local', { dossierApp: 'ZELVAR Ferrolia', nomFichier: 'banc-pont.json', contenu: octets, ouvrirApres: false });
     const dureeOctets = performance.now() - debut;
     const b64 = btoa('x'.repeat(args[0]));
     debut = performance.now();
     await window.zelvarHote.invoke('enregistrer_fichier_local', { dossierApp: 'ZELVAR Ferrolia', nomFichier: 'banc-pont.json', contenuBase64: b64, ouvrirApres: false });
     return { parties: dureeParties, octets: dureeOctets, base64: performance.now() - debut, longueur: b64.length };`,
    taille,
  );
  const fichierB64 = join(racine, 'banc.b64');
  writeFileSync(fichierB64, Buffer.alloc(taille, 'x').toString('base64'));
  const python = Number(
    execFileSync('python3', ['-c',
      'import base64,sys,time\nt=time.perf_counter()\nd=base64.b64decode(open(sys.argv[1],"rb").read())\nopen(sys.argv[2],"wb").write(d)\nprint((time.perf_counter()-t)*1000)',
      fichierB64, join(racine, 'banc-python.json')]).toString(),
  );
  const sansDerivation = exportation.duree - derivation;
  console.log(`sauvegarde (${(taille / 1e6).toFixed(1)} Mo) : ${ms(exportation.duree)} dont dérivation ${ms(derivation)} — hors dérivation ${ms(sansDerivation)} ` +
    `(${sansDerivation < 2000 ? 'objectif < 2000 ms atteint' : 'OBJECTIF < 2000 ms MANQUÉ'})`);
  console.log(`  part du pont de l'hôte : les ${(taille / 1e6).toFixed(1)} Mo d'octets du fichier en parties de 2 Mio ${ms(pont.parties)} (en un seul appel ${ms(pont.octets)}), ${(pont.longueur / 1e6).toFixed(1)} Mo de Base64 ${ms(pont.base64)} ; ` +
    `Python décode et écrit le même Base64 : ${ms(python)}`);

  // Restore: the file given to the input the WebDriver way.
  await saisir(session, sel('input-restaurer-sauvegarde'), chemin);
  await saisir(session, sel('input-phrase-sauvegarde'), PHRASE);
  // The passphrase step (derivation and decryption) ends on what the restore replaces; the
  // confirmed restore is then timed on its own, so no derivation is taken off it.
  await cliquer(session, sel('confirmer-sauvegarde'));
  await texte(session, sel('apercu-restauration'), (t) => t.startsWith('Restaurer remplacera'), 'aperçu de la restauration');
  const restauration = await confirmerEtChronometrer(session, 'Sauvegarde restaurée');
  const restaurationSans = restauration.duree;
  console.log(`restauration (${restauration.message}) : ${ms(restauration.duree)} — hors dérivation ${ms(restaurationSans)} ` +
    `(${restaurationSans < 3000 ? 'objectif < 3000 ms atteint' : 'OBJECTIF < 3000 ms MANQUÉ'})`);
  await texte(session, `${sel('message-parametres')} span`, (t) => t.startsWith('Sauvegarde restaurée'), 'restauration');
  await session.fermer();
} finally {
  await pilote.arreter();
  rmSync(racine, { recursive: true, force: true });
}

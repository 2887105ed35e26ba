/**
 * Owner's side of the LAN team, in the real window with the real service:
 * - publication of 5 × 2 000 records (build to the host's answer) beside the bridge with the host's
 *   apply, the bridge alone (a non-JSON text of the same size; large texts go as a request body),
 *   the same text through WebKit's script-message path (the bridge's path for small calls) and the
 *   page's JSON.parse of it;
 * - page time of a poll that pulled nothing;
 * - delay from a collaborator's accepted change to its row in the owner's open list (50 changes),
 *   and the publish that follows each (one table's text made anew, the others kept);
 * - the team screen drawn with 50 accounts and 30 invitations; the QR code of a 60-byte link.
 *
 *   npx vite-node bench/equipe-bench.ts [changes]   (FERROLIA_HOTE=<host>, default build/host/ferrolia)
 *
 * Starts Xvfb itself when DISPLAY is empty.
 */
import { pbkdf2Sync, randomBytes, randomUUID } from 'node:crypto';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { assurerAffichage } from './affichage';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { encoderQrSvg } from '../team/qr';
import { attendre, binaireHote, environnementIsole, PiloteWebKit, type SessionFenetre } from '../tests/e2e/support/webdriver';

const changements = Number(process.argv[2] ?? 50);
const TABLES = ['catalogue_quincaillerie', 'ventes_quincaillerie', 'stocks_quincaillerie', 'achats_grossistes', 'caisse_quincaillerie'];
const sel = (t: string) => `[data-testid="${t}"]`;
const trier = (v: number[]) => [...v].sort((a, b) => a - b);
const mediane = (v: number[]) => trier(v)[Math.floor(v.length / 2)]!;
const p95 = (v: number[]) => trier(v)[Math.min(v.length - 1, Math.ceil(v.length * 0.95) - 1)]!;
const ms = (v: number) => `${v.toFixed(1)} ms`;

async function cliquer(f: SessionFenetre, testId: string) {
  await f.cliquer(await f.trouver(sel(testId), 60_000));
}

async function cliquerBouton(f: SessionFenetre, libelle: string) {
  await f.executer('[...document.querySelectorAll("button")].find((x) => x.textContent.trim() === arguments[0]).click();', libelle);
}

/** Latest user timing of that name, waiting for one newer than `apres`. */
async function mesure(f: SessionFenetre, nom: string, apres: number): Promise<{ debut: number; duree: number; octets?: number }> {
  let m: { debut: number; duree: number; octets?: number } | null = null;
  await attendre(async () => {
    m = await f.executer<{ debut: number; duree: number } | null>(
      'const e = performance.getEntriesByName(arguments[0]).at(-1); return e ? { debut: e.startTime, duree: e.duration, octets: e.detail?.octets } : null;',
      nom,
    );
    return m !== null && m.debut > apres;
  }, nom, 60_000);
  return m!;
}

/** Runs an async function body as one of the page's own scripts and gives back its value. */
async function dansLaPage<T>(f: SessionFenetre, corps: string): Promise<T> {
  const cle = `__banc${Math.random().toString(36).slice(2)}`;
  await f.executer(
    `const s = document.createElement('script');
     s.textContent = '(async () => { ' + arguments[0] + ' })().then((v) => { window.' + arguments[1] + ' = { v }; }, (e) => { window.' + arguments[1] + ' = { e: String(e) }; });';
     document.head.appendChild(s); s.remove();`,
    corps,
    cle,
  );
  let r: { v?: T; e?: string } | null = null;
  await attendre(async () => (r = await f.executer<{ v?: T; e?: string } | null>(`return window.${cle} ?? null;`)) !== null, cle, 120_000);
  await f.executer(`delete window.${cle};`);
  if (r!.e !== undefined) throw new Error(r!.e);
  return r!.v as T;
}

const maintenant = (f: SessionFenetre) => f.executer<number>('return performance.now();');

/** Raw writes into the page's database (the store reads them like its own). */
async function remplir(f: SessionFenetre) {
  const r = await f.executerAsync<number | { erreur: string }>(`
    const db = await new Promise((ok, ko) => { const r = indexedDB.open('zelvar_com_zelvar_ferrolia'); r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
    const tables = arguments[0];
    const tx = db.transaction([...tables, 'comptes', 'meta'], 'readwrite');
    const instant = new Date().toISOString();
    let octets = 0;
    for (const t of tables) {
      for (let i = 0; i < 2000; i++) {
        const f = { id: t + '-' + i, op_uuid: crypto.randomUUID(), version_enregistrement: 1, cree_le: instant, modifie_le: instant,
          est_exemple: false, est_formation: false, code_article: 'ART-' + i, designation: 'Ciment CPJ 42,5 sac de 50 kg lot ' + i,
          nom_client: 'Entreprise de bâtiment numéro ' + i, categorie: 'Gros œuvre', observations: 'Palette filmée ' + i,
          prix_achat: 4000 + i, prix_unitaire: 5200 + i, quantite: i % 40, statut: 'Disponible', reference: 'REF-' + t + '-' + i };
        octets += JSON.stringify(f).length;
        tx.objectStore(t).put(f);
      }
    }
    const invitations = [];
    for (let i = 0; i < 49; i++) {
      tx.objectStore('comptes').put({ id: 'compte-' + i, identifiant: 'collab' + i, nom_affiche: 'collab' + i, nom_complet: 'Collaborateur ' + i,
        role: 'operateur', sel_hex: '00', pin_hash_hex: '00', mot_de_passe_hash_hex: '00', actif: i % 7 !== 0, premier_acces: i % 2 === 0, cree_le: instant });
    }
    for (let i = 0; i < 30; i++) {
      invitations.push({ code: String(100000 + i), collaborateur_id: 'compte-' + i, identifiant: 'collab' + i, nom_complet: 'Collaborateur ' + i,
        telephone_whatsapp: '', lien_local: 'zelvar://app/rejoindre-equipe?invite=' + (100000 + i), cree_le: instant, expire_le: instant, expire_le_ms: 0, statut: 'consommee' });
    }
    tx.objectStore('meta').put({ cle: 'invitations_equipe', valeur: invitations });
    await new Promise((ok, ko) => { tx.oncomplete = ok; tx.onerror = () => ko(tx.error); });
    db.close();
    return octets;`, TABLES);
  if (typeof r !== 'number') throw new Error(r.erreur);
  return r;
}

async function principal() {
  if (!existsSync(binaireHote)) throw new Error(`Hôte introuvable : ${binaireHote}`);
  const arreterAffichage = await assurerAffichage(170);
  const home = mkdtempSync(join(tmpdir(), 'ferrolia-bench-equipe-'));
  const pilote = await PiloteWebKit.demarrer({ env: environnementIsole(home, { XDG_DATA_HOME: join(home, 'donnees'), TMPDIR: home }), cwd: home });
  try {
    console.log(`Charge de la machine : ${loadavg().map((c) => c.toFixed(2)).join(' ')}`);
    const f = await pilote.ouvrirFenetre(binaireHote);
    await f.saisir(await f.trouver(sel('champ-pin'), 60_000), '123456');
    await cliquer(f, 'bouton-creer-proprietaire');
    await f.trouver(sel('nav-equipe'), 60_000);
    const octets = await remplir(f);
    // Written behind the store's back: a reload lets it read them (the session stays open).
    await f.recharger();
    await f.trouver(sel('nav-equipe'), 60_000);
    console.log(`Données : 5 × 2 000 fiches (${(octets / 1e6).toFixed(2)} Mo de JSON), 50 comptes, 30 invitations`);

    // Team screen drawn: click to the screen in the document, then to the next frame.
    const dessins: number[] = [];
    for (let i = 0; i < 5; i++) {
      await cliquer(f, 'nav-accueil');
      await f.trouver(sel('accueil'), 60_000);
      dessins.push(
        await f.executerAsync<number>(`
          const debut = performance.now();
          document.querySelector('[data-testid="nav-equipe"]').click();
          while (!document.querySelector('[data-testid="table-comptes-equipe"] tbody tr:nth-child(50)')) await new Promise((r) => setTimeout(r, 0));
          await new Promise((r) => requestAnimationFrame(() => r()));
          return performance.now() - debut;`),
      );
    }
    console.log(`Écran Équipe (50 comptes, 30 invitations) : médiane ${ms(mediane(dessins))} (objectif ≤ 100 ms)`);

    const qr: number[] = [];
    const lien = 'http://192.168.100.200:47829/rejoindre-equipe?invite=004217';
    for (let i = 0; i < 200; i++) {
      const d = performance.now();
      encoderQrSvg(lien, 200);
      qr.push(performance.now() - d);
    }
    console.log(`QR d'un lien de ${lien.length} octets (Node, même code) : médiane ${ms(mediane(qr))} (objectif ≤ 2 ms)`);

    // Publication: the service started, then each new invitation publishes at once.
    let t = await maintenant(f);
    await cliquer(f, 'btn-toggle-wifi');
    await attendre(async () => (await f.texte(await f.trouver(sel('badge-serveur-wifi')))).startsWith('Actif'), 'service actif', 60_000);
    const constructions: number[] = [];
    const publications: number[] = [];
    let octetsPublies = 0;
    for (let i = 0; i < 7; i++) {
      t = await maintenant(f);
      await cliquerBouton(f, 'Inviter (15 min)');
      const p = await mesure(f, 'ferrolia-wifi-publication', t);
      publications.push(p.duree);
      octetsPublies = p.octets ?? 0;
      constructions.push((await mesure(f, 'ferrolia-wifi-construction', t - 1)).duree);
    }
    // References for the same bytes, run by the page's own scripts (a driver's script waits on the
    // bridge far longer than the page does), one measurement per script.
    const taille = await dansLaPage<number>(f, `
      const db = await new Promise((ok, ko) => { const r = indexedDB.open('zelvar_com_zelvar_ferrolia'); r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
      const tables = {};
      for (const t of ${JSON.stringify(TABLES)}) tables[t] = await new Promise((ok) => { const r = db.transaction(t).objectStore(t).getAll(); r.onsuccess = () => ok(r.result); });
      db.close();
      window.__texteBanc = JSON.stringify({ app_nom: 'ZELVAR Ferrolia', tables });
      window.__partiesBanc = Object.entries(tables).map(([t, l]) => [t, JSON.stringify(l)]);
      return window.__texteBanc.length;`);
    const references = { apply: [] as number[], parties: [] as number[], sequence: [] as number[], pont: [] as number[], message: [] as number[], parse: [] as number[], taille };
    const enParties = (attendre: string) => `const d = performance.now();
      const p = JSON.parse(await window.zelvarHote.invoke('ouvrir_publication_wifi', { tables: JSON.stringify(window.__partiesBanc.map(([t]) => t)) })).publication;
      const envoyer = ([table, texte]) => window.zelvarHote.invoke('ajouter_partie_wifi', { publication: p, table, texte });
      ${attendre}
      await window.zelvarHote.invoke('terminer_publication_wifi', { publication: p, snapshotJson: '{"app_nom":"ZELVAR Ferrolia"}' });
      return performance.now() - d;`;
    for (let i = 0; i < 7; i++) {
      references.parties.push(await dansLaPage<number>(f, enParties('await Promise.all(window.__partiesBanc.map(envoyer));')));
      references.sequence.push(await dansLaPage<number>(f, enParties('for (const x of window.__partiesBanc) await envoyer(x);')));
      references.apply.push(await dansLaPage<number>(f, `const d = performance.now(); await window.zelvarHote.invoke('maj_snapshot_wifi', { snapshotJson: window.__texteBanc }); return performance.now() - d;`));
      references.pont.push(await dansLaPage<number>(f, `const autre = 'x' + window.__texteBanc.slice(1); const d = performance.now(); try { await window.zelvarHote.invoke('maj_snapshot_wifi', { snapshotJson: autre }); } catch {} return performance.now() - d;`));
      references.message.push(await dansLaPage<number>(f, `const autre = 'x' + window.__texteBanc.slice(1); const d = performance.now(); try { await window.webkit.messageHandlers.zelvarHote.postMessage({ commande: 'maj_snapshot_wifi', arguments: { snapshotJson: autre } }); } catch {} return performance.now() - d;`));
      references.parse.push(await dansLaPage<number>(f, `const d = performance.now(); JSON.parse(window.__texteBanc); return performance.now() - d;`));
    }
    await f.executer('delete window.__texteBanc; delete window.__partiesBanc;');
    console.log(`Publication de ${(octetsPublies / 1e6).toFixed(2)} Mo (construction jusqu'à la réponse de l'hôte) : médiane ${ms(mediane(publications))}, pire ${ms(Math.max(...publications))} (objectif ≤ 200 ms)`);
    console.log(`  dont construction du snapshot dans la page : médiane ${ms(mediane(constructions))}`);
    console.log(`  référence, même taille (${(references.taille / 1e6).toFixed(2)} Mo) : maj_snapshot_wifi seul (pont + application) ${ms(mediane(references.apply))}, les mêmes tables en parties sans construction ${ms(mediane(references.parties))} (une à une ${ms(mediane(references.sequence))}), pont seul (texte non JSON, corps de requête) ${ms(mediane(references.pont))}, le même par message de script ${ms(mediane(references.message))}, JSON.parse de la page ${ms(mediane(references.parse))}`);

    // A poll that pulled nothing with nothing changed here: its page time.
    const vides: number[] = [];
    for (let i = 0; i < 5; i++) {
      t = await maintenant(f);
      vides.push((await mesure(f, 'ferrolia-wifi-sondage', t)).duree);
    }
    console.log(`Sondage sans changement : médiane ${ms(mediane(vides))} de page (objectif ≤ 10 ms)`);

    // A collaborator's accepted changes until they show in the owner's open list.
    const base = (await f.texte(await f.trouver(sel('badge-serveur-wifi')))).slice('Actif · '.length);
    await cliquer(f, 'nav-equipe');
    await f.saisir(await f.trouver(sel('collab-nom')), 'Banc');
    await f.saisir(await f.trouver(sel('collab-id')), 'banc');
    await f.saisir(await f.trouver(sel('collab-mdp')), 'initial1');
    await f.saisir(await f.trouver(sel('collab-pin')), '123456');
    await cliquer(f, 'btn-creer-collab');
    await attendre(async () => (await f.texte(await f.trouver(sel('message-equipe')))).startsWith('Collaborateur créé'), 'collaborateur créé', 60_000);
    const code = await f.texte(await f.trouver(sel('code-invitation-genere'), 60_000));
    const appel = async (chemin: string, corps?: unknown, jeton?: string) => {
      const r = await fetch(`${base}${chemin}`, { method: corps === undefined ? 'GET' : 'POST', headers: { 'content-type': 'application/json', ...(jeton ? { authorization: `Bearer ${jeton}` } : {}) }, body: corps === undefined ? undefined : JSON.stringify(corps) });
      return (await r.json()) as Record<string, unknown>;
    };
    const h = (s: string, sel: string) => pbkdf2Sync(s, Buffer.from(sel, 'hex'), 600_000, 32, 'sha256').toString('hex');
    const rejoint = await appel('/api/wifi/rejoindre', { code });
    const nouveau = randomBytes(16).toString('hex');
    const connexion = await appel('/api/wifi/login', { identifiant: 'banc', pin_hash_hex: h('123456', String(rejoint.sel_hex)), mot_de_passe_hash_hex: h('initial1', String(rejoint.sel_hex)), nouveau_sel_hex: nouveau, nouveau_pin_hash_hex: h('654321', nouveau), nouveau_mdp_hash_hex: h('perso-22', nouveau), device_label: 'Banc' });
    if (typeof connexion.token !== 'string') throw new Error(`Connexion refusée : ${JSON.stringify(connexion)} (${JSON.stringify(rejoint)})`);
    const jeton = connexion.token;
    await cliquer(f, 'nav-module1');
    // Only the rows in view are drawn: the search keeps the bench's records in view.
    await f.saisir(await f.trouver('input.zelvar-recherche', 60_000), 'Banc-');
    const delais: number[] = [];
    // Each applied change is followed by a publish in which one table was written anew.
    const publicationsApresChangement: number[] = [];
    for (let i = 0; i < changements; i++) {
      const op = randomUUID();
      const marque = `Banc-${i}-${op.slice(0, 8)}`;
      const tPage = await maintenant(f);
      const d = Date.now();
      const accepte = await appel('/api/wifi/mutate', { op_uuid: op, type: 'upsert', table: TABLES[0], record: { id: op, op_uuid: op, code_article: marque, designation: marque, prix_achat: 1, prix_unitaire: 2 } }, jeton);
      if (accepte.ok !== true) throw new Error(`Changement refusé : ${JSON.stringify(accepte)}`);
      await attendre(
        () => f.executerAsync<boolean>(`const fin = Date.now() + 5000; while (Date.now() < fin) { if (document.body.innerText.includes(arguments[0])) return true; await new Promise((r) => setTimeout(r, 20)); } return false;`, marque),
        marque,
        60_000,
      );
      delais.push(Date.now() - d);
      publicationsApresChangement.push((await mesure(f, 'ferrolia-wifi-publication', tPage)).duree);
    }
    console.log(`Publication après un changement appliqué (une table réécrite, ${changements}) : médiane ${ms(mediane(publicationsApresChangement))}, pire ${ms(Math.max(...publicationsApresChangement))}`);
    console.log(`Changement d'un collaborateur jusqu'à la liste ouverte (${changements}) : médiane ${(mediane(delais) / 1000).toFixed(2)} s, p95 ${(p95(delais) / 1000).toFixed(2)} s (objectif p95 ≤ 2,5 s)`);
    await f.fermer();
  } finally {
    await pilote.arreter();
    rmSync(home, { recursive: true, force: true });
    arreterAffichage();
  }
}

await principal();

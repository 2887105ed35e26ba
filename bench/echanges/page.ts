/**
 * Backup, restore, package export and merge over 10 000 records, inside a real browser page (or the
 * desktop window): the runners build this page and call `window.bancEchanges`.
 */
import { MODULES } from '../../app/definitions';
import { enregistrerContenu } from '../../app/hote/hote';
import { base, lireTable, ouvrirBase, supprimerBase, type FicheStockee } from '../../app/store';
import { chiffrerClair, ITERATIONS_SAUVEGARDE, nomFichierSauvegarde } from '../../exchange/chiffrement';
import { blobParTranches, jsonParTranches, octetsSauvegardeParTranches } from '../../exchange/tranches';
import { fusionnerTable } from '../../exchange/fusion';
import { construirePaquet, textePaquet } from '../../exchange/paquet';
import { exporterPaquet, importerTextePaquet } from '../../exchange/servicesPaquet';
import { contenuSauvegarde, restaurerSauvegarde } from '../../exchange/servicesSauvegarde';

const PHRASE = 'phrase du banc 2026';

interface Trace {
  resources: string[];
  frames: { name: string; resourceId?: number }[];
  stacks: { parentId?: number; frameId: number }[];
  samples: { timestamp: number; stackId?: number }[];
}
interface Profileur {
  stop(): Promise<Trace>;
}
type ConstructeurProfileur = new (options: { sampleInterval: number; maxBufferSize: number }) => Profileur;

/** Samples the page's stacks (JS Self-Profiling API, allowed by the server's document policy). */
function profiler(): Profileur | null {
  const Constructeur = (globalThis as { Profiler?: ConstructeurProfileur }).Profiler;
  try {
    return Constructeur ? new Constructeur({ sampleInterval: 5, maxBufferSize: 1_000_000 }) : null;
  } catch {
    return null;
  }
}

/**
 * What the samples taken during [debut, fin] were running: the innermost function (the engine's
 * own, a library's or ours) and the two innermost of ours below it, the most frequent two chains
 * with their share of the samples. Libraries come from their own chunk (see `lisible`).
 */
function contenuTache(trace: Trace, debut: number, fin: number): string {
  const bibliotheque = (resource: number | undefined) => resource !== undefined && trace.resources[resource]?.includes('bibliotheques');
  const comptes = new Map<string, number>();
  let total = 0;
  for (const e of trace.samples) {
    if (e.timestamp < debut || e.timestamp > fin) continue;
    total++;
    const noms: string[] = [];
    for (let id = e.stackId; id !== undefined && noms.length < 3; id = trace.stacks[id]?.parentId) {
      const cadre = trace.frames[trace.stacks[id]!.frameId];
      if (!cadre?.name) continue;
      const nom = bibliotheque(cadre.resourceId) ? `${cadre.name} (bibliothèque)` : cadre.name;
      if (noms.length === 0 || (!bibliotheque(cadre.resourceId) && noms.at(-1) !== nom)) noms.push(nom);
    }
    const cle = noms.length > 0 ? noms.join(' ← ') : 'moteur (hors script)';
    comptes.set(cle, (comptes.get(cle) ?? 0) + 1);
  }
  if (total === 0) return 'aucun échantillon';
  return [...comptes]
    .sort((a, b) => b[1] - a[1])
    .slice(0, 2)
    .map(([cle, n]) => `${Math.round((100 * n) / total)} % ${cle}`)
    .join(' ; ');
}

/**
 * The longest main-thread task seen while `operation` ran (Chromium's "longtask" entries) and what
 * it was doing: the runner's step it fell in (`etape`) and what the page's stack samples show.
 */
async function avecTachesLongues<T>(
  operation: () => Promise<T>,
): Promise<{ resultat: T; duree: number; tacheMax: number; tacheMaxQuoi: string }> {
  let tacheMax = 0;
  let debutTacheMax = 0;
  let debut = Infinity;
  const longues: PerformanceEntry[] = [];
  const observateur =
    typeof PerformanceObserver !== 'undefined' && PerformanceObserver.supportedEntryTypes?.includes('longtask')
      ? new PerformanceObserver((l) =>
          l.getEntries().forEach((e) => {
            if (e.startTime < debut) return;
            longues.push(e);
            if (e.duration > tacheMax) [tacheMax, debutTacheMax] = [e.duration, e.startTime];
          }),
        )
      : null;
  observateur?.observe({ type: 'longtask', buffered: false });
  const profileur = profiler();
  // The operation starts in a task of its own: the runner's preparation, in tasks begun before
  // this point, is not counted.
  debut = performance.now();
  await new Promise((ok) => setTimeout(ok, 20));
  const depart = performance.now();
  const resultat = await operation();
  const duree = performance.now() - depart;
  await new Promise((ok) => setTimeout(ok, 50));
  observateur?.disconnect();
  const trace = await profileur?.stop();
  const quoi = trace ? contenuTache(trace, debutTacheMax, debutTacheMax + tacheMax) : 'pas de profil';
  const autres = longues.filter((e) => e.startTime !== debutTacheMax).sort((a, b) => b.duration - a.duration).slice(0, 3);
  if (trace) for (const e of autres) console.log(`  autre tâche ${Math.round(e.duration)} ms : ${etapeA(e.startTime)} : ${contenuTache(trace, e.startTime, e.startTime + e.duration)}`);
  const resume = `${longues.length} tâche(s) de plus de 50 ms ; la plus longue : ${etapeA(debutTacheMax)} : ${quoi}`;
  return { resultat, duree, tacheMax: observateur ? tacheMax : -1, tacheMaxQuoi: resume };
}

/** The runner's own steps, by start time, to tell which one a long task fell in. */
const reperes: { debut: number; nom: string }[] = [];
function etape(nom: string): void {
  reperes.push({ debut: performance.now(), nom });
}
function etapeA(instant: number): string {
  let nom = '?';
  for (const r of reperes) if (r.debut <= instant) nom = r.nom;
  return nom;
}

async function chrono(operation: () => unknown | Promise<unknown>): Promise<number> {
  const debut = performance.now();
  await operation();
  return performance.now() - debut;
}

function fiche(table: string, i: number, version = 1): FicheStockee {
  const instant = new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString();
  return {
    id: `${table}-${String(i).padStart(6, '0')}-${crypto.randomUUID()}`.slice(0, 60),
    op_uuid: crypto.randomUUID(),
    version_enregistrement: version,
    cree_le: instant,
    modifie_le: instant,
    est_exemple: false,
    est_formation: false,
    code: `FRL-2026-${String(i).padStart(5, '0')}`,
    designation: `Article de quincaillerie numéro ${i} — ciment, tôle ou peinture`,
    categorie: 'Clous, Visserie & Serrurerie',
    unite: 'Kg / Boîte',
    quantite: 1 + (i % 40),
    prix_unitaire: 1500 + i,
    montant_total: (1500 + i) * (1 + (i % 40)),
    date: '29/11/2026',
    client: `Client ou fournisseur ${i}`,
    statut: 'Payée & Livrée',
    observations: 'Rangé en bac étiqueté ; contrôle visuel à chaque réception, enlèvement par tricycle.',
  };
}

let jeu: Record<string, FicheStockee[]> = {};

/** Empties the store and puts `n` records spread over the five tables (one bare transaction). */
async function remplir(n: number): Promise<number> {
  await supprimerBase();
  await ouvrirBase().open();
  jeu = {};
  const parTable = Math.ceil(n / MODULES.length);
  for (const m of MODULES) jeu[m.table] = Array.from({ length: parTable }, (_, i) => fiche(m.table, i));
  const db = base();
  await db.transaction('rw', MODULES.map((m) => db.table(m.table)), async () => {
    for (const m of MODULES) await db.table(m.table).bulkPut(jeu[m.table]);
  });
  return parTable * MODULES.length;
}

async function derivation(): Promise<number> {
  return chrono(async () => {
    const materiau = await crypto.subtle.importKey('raw', new TextEncoder().encode(PHRASE), 'PBKDF2', false, ['deriveKey']);
    await crypto.subtle.deriveKey(
      { name: 'PBKDF2', salt: crypto.getRandomValues(new Uint8Array(16)), iterations: ITERATIONS_SAUVEGARDE, hash: 'SHA-256' },
      materiau,
      { name: 'AES-GCM', length: 256 },
      false,
      ['encrypt'],
    );
  });
}

let dernierTexte = '';

/** The export path step by step, as the dialog runs it; the file saving is the host's or a download. */
async function sauvegarde() {
  const etapes: Record<string, number> = {};
  let contenu: Record<string, unknown> = {};
  let octets: Uint8Array = new Uint8Array(0);
  const mesure = await avecTachesLongues(async () => {
    etape('sauvegarde : lecture des tables');
    etapes.lecture = await chrono(async () => (contenu = await contenuSauvegarde({ nomOrganisme: 'Banc' })));
    let clair: Uint8Array = new Uint8Array(0);
    etape('sauvegarde : texte clair');
    etapes.clair = await chrono(async () => (clair = new Uint8Array(await (await blobParTranches(await jsonParTranches(contenu, 0))).arrayBuffer())));
    let fichier: Awaited<ReturnType<typeof chiffrerClair>> | undefined;
    etape('sauvegarde : chiffrement');
    etapes.chiffrement_avec_derivation = await chrono(async () => (fichier = await chiffrerClair(clair, PHRASE)));
    etape('sauvegarde : octets du fichier');
    etapes.texte = await chrono(async () => (octets = await octetsSauvegardeParTranches(fichier!)));
    etape('sauvegarde : téléchargement');
    etapes.enregistrement = await chrono(() => enregistrerContenu(nomFichierSauvegarde(Date.now()), 'application/json', octets, false));
  });
  const texte = new TextDecoder().decode(octets);
  dernierTexte = texte;
  const clair = JSON.stringify(contenu).length;
  const reference = {
    stringify: await chrono(() => JSON.stringify(JSON.parse(texte), null, 2)),
  };
  return { ...mesure, resultat: undefined, etapes, derivation: await derivation(), octetsClair: clair, octetsFichier: octets.length, reference };
}

/** The bare engine in one transaction: each table cleared or read whole, then one bulkPut of `fiches`. */
function refaireTables(avant: 'vider' | 'lire', fiches: Record<string, FicheStockee[]>): Promise<number> {
  const db = base();
  return chrono(() =>
    db.transaction('rw', MODULES.map((m) => db.table(m.table)), async () => {
      for (const m of MODULES) {
        const table = db.table(m.table);
        await (avant === 'vider' ? table.clear() : table.toArray());
        await table.bulkPut(fiches[m.table]);
      }
    }),
  );
}

async function restauration() {
  await supprimerBase();
  await ouvrirBase().open();
  etape('restauration');
  const mesure = await avecTachesLongues(() => restaurerSauvegarde(dernierTexte, PHRASE, 'banc'));
  if (!mesure.resultat.fermer) throw new Error(mesure.resultat.message);
  const lignes = (await Promise.all(MODULES.map((m) => lireTable(m.table)))).flat().length;
  // Reference: the bare engine, one transaction clearing and refilling the tables.
  const brut = await refaireTables('vider', jeu);
  return { duree: mesure.duree, tacheMax: mesure.tacheMax, tacheMaxQuoi: mesure.tacheMaxQuoi, message: mesure.resultat.message, lignes, derivation: await derivation(), brut };
}

/** Import of a package where every record is a newer version: 10 000 replacements in one transaction. */
async function fusion() {
  const plus = Object.fromEntries(MODULES.map((m) => [m.table, jeu[m.table].map((f) => ({ ...f, version_enregistrement: 2, designation: `${String(f.designation)} (v2)` }))]));
  const texte = textePaquet(construirePaquet(plus, [], 'banc', new Date()));
  etape('import du paquet');
  const mesure = await avecTachesLongues(() => importerTextePaquet(texte, 'banc'));
  if (!mesure.resultat.ok) throw new Error(mesure.resultat.message);
  const pure = await chrono(() => {
    for (const m of MODULES) fusionnerTable(jeu[m.table], plus[m.table], m.table);
  });
  // References: the engine's parse of the whole text, and the bare engine reading the tables and
  // writing the same records back in one transaction (one bulkPut per table).
  const analyse = await chrono(() => JSON.parse(texte));
  const brut = await refaireTables('lire', plus);
  return { duree: mesure.duree, tacheMax: mesure.tacheMax, tacheMaxQuoi: mesure.tacheMaxQuoi, message: mesure.resultat.message, pure, analyse, brut, octets: texte.length };
}

async function exportPaquet() {
  etape('export du paquet');
  const mesure = await avecTachesLongues(() => exporterPaquet());
  return { duree: mesure.duree, tacheMax: mesure.tacheMax, tacheMaxQuoi: mesure.tacheMaxQuoi, message: mesure.resultat.slice(0, 80) };
}

declare global {
  interface Window {
    bancEchanges: typeof banc;
  }
}

const banc = { remplir, sauvegarde, restauration, fusion, exportPaquet, derivation };
window.bancEchanges = banc;
document.title = 'banc prêt';

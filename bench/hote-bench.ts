/**
 * Desktop host figures: cold start to the page's load event and proportional memory (PSS) of the
 * host with its WebKit processes at idle with the owner signed in on the home screen, split by
 * process, with WebKit's default rendering and with alternatives, and the size of the executable
 * with its embedded page.
 *
 *   npx vite-node bench/hote-bench.ts [runs] [--variantes]   (FERROLIA_HOTE=<host>, default build/host/ferrolia)
 *
 * --variantes adds WebKit's DMABUF renderer and the non-composited mode, for comparison.
 *
 * FERROLIA_HOTE_AVANT=<an earlier host> measures that one too, in the same run, as the reference
 * for the before/after split. Starts Xvfb itself when DISPLAY is empty.
 *
 * Beside the start-up time it prints the processor time the host and its WebKit processes spent
 * until the load event was seen: on a busy machine the time to load mostly waits for a core, while
 * the processor time changes little, so before/after compare better on it.
 */
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, closeSync, openSync, readSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import {
  PiloteWebKit,
  attendre,
  binaireHote,
  enfantsDe,
  environnementIsole,
  type SessionFenetre,
} from '../tests/e2e/support/webdriver';
import { assurerAffichage } from './affichage';

const essais = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) ?? 5);
const variantes = process.argv.includes('--variantes');
const pause = (ms: number) => new Promise((ok) => setTimeout(ok, ms));

function pss(pid: number): number {
  try {
    const ligne = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m);
    return ligne ? Number(ligne[1]) : 0;
  } catch {
    return 0;
  }
}

/**
 * PSS of each process as if no other program shared their files. The kernel's PSS divides a shared
 * page among every process on the machine that maps it, so another WebKit program running beside
 * ours (a neighbour's test window) shrinks our share of the WebKit libraries by half or more. Here
 * pages of files and shared memory are divided only among `pids` (their physical frames from
 * /proc/PID/pagemap, readable by root); anonymous memory keeps its PSS, being these processes' own.
 * Returns kB by process, or undefined when frames are hidden (not root).
 */
function pssEntreNous(pids: number[]): Map<number, number> | undefined {
  const PAGE_KO = 4;
  const cadres = new Map<number, number[]>();
  const anonymes = new Map<number, number>();
  for (const pid of pids) {
    const liste: number[] = [];
    let anonyme = 0;
    let plage: [number, number] | undefined;
    let fichier = false;
    const pagemap = openSync(`/proc/${pid}/pagemap`, 'r');
    try {
      for (const ligne of readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
        const entete = /^([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+\s*(.*)$/.exec(ligne);
        if (entete) {
          plage = [parseInt(entete[1]!, 16), parseInt(entete[2]!, 16)];
          fichier = entete[3]!.startsWith('/');
          continue;
        }
        const pssLigne = /^Pss:\s+(\d+) kB/.exec(ligne);
        if (pssLigne && !fichier) anonyme += Number(pssLigne[1]);
        const rss = /^Rss:\s+(\d+) kB/.exec(ligne);
        if (!rss || !fichier || Number(rss[1]) === 0 || !plage) continue;
        const pages = (plage[1] - plage[0]) / 4096;
        const tampon = Buffer.alloc(pages * 8);
        readSync(pagemap, tampon, 0, tampon.length, (plage[0] / 4096) * 8);
        for (let i = 0; i < pages; i += 1) {
          const haut = tampon.readUInt32LE(i * 8 + 4);
          if ((haut & 0x80000000) === 0) continue; // not in memory
          liste.push(tampon.readUInt32LE(i * 8) + (haut & 0x7fffff) * 2 ** 32);
        }
      }
    } finally {
      closeSync(pagemap);
    }
    cadres.set(pid, liste);
    anonymes.set(pid, anonyme);
  }
  if ([...cadres.values()].every((l) => l.every((c) => c === 0))) return undefined;
  const partages = new Map<number, number>();
  for (const liste of cadres.values()) for (const c of new Set(liste)) partages.set(c, (partages.get(c) ?? 0) + 1);
  const resultat = new Map<number, number>();
  for (const [pid, liste] of cadres) {
    resultat.set(pid, anonymes.get(pid)! + liste.reduce((s, c) => s + PAGE_KO / partages.get(c)!, 0));
  }
  return resultat;
}

/** User plus system processor time of a process so far, in ms (/proc/PID/stat, 100 ticks a second). */
function tempsProcesseurMs(pid: number): number {
  try {
    const champs = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]!.split(' ');
    return (Number(champs[11]) + Number(champs[12])) * 10;
  } catch {
    return 0;
  }
}

function nomProcessus(pid: number): string {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '?';
  }
}

function descendants(pid: number): number[] {
  const enfants = enfantsDe(pid);
  return enfants.concat(...enfants.map(descendants));
}

const mediane = (valeurs: number[]) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)]!;
const mio = (ko: number) => (ko / 1024).toFixed(1);
const charge = () => loadavg().map((c) => c.toFixed(2)).join(' ');

interface Mesure {
  chargementMs: number;
  /** Processor time of the host and its WebKit processes when the load event was seen. */
  processeurMs: number;
  pssKo: number;
  /** PSS by process name (host, network process, web process). */
  parProcessus: Map<string, number>;
  /** The same, shared pages divided among these processes only (see pssEntreNous). */
  entreNousKo?: number;
  entreNousParProcessus?: Map<string, number>;
}

/** Creates the owner on the set-up screen and waits for the home screen with its counts read. */
async function ouvrirAccueil(session: SessionFenetre) {
  const champ = (testId: string) => session.trouver(`[data-testid="${testId}"]`, 30_000);
  await session.saisir(await champ('champ-identifiant'), 'proprietaire');
  await session.saisir(await champ('champ-pin'), '135790');
  await session.cliquer(await champ('bouton-creer-proprietaire'));
  await attendre(async () => (await session.texte(await champ('kpi-total-fiches'))) === '0', 'accueil compté', 60_000);
}

async function mesurer(binaire: string, variables: Record<string, string>): Promise<Mesure> {
  const home = mkdtempSync(join(tmpdir(), 'ferrolia-bench-'));
  const env = environnementIsole(home, variables);
  const pilote = await PiloteWebKit.demarrer({ env, cwd: home });
  try {
    const depart = Date.now();
    const session = await pilote.ouvrirFenetre(binaire);
    // The load event's absolute time, from the page's own clock (epoch based).
    let finChargement = 0;
    await attendre(async () => {
      finChargement = await session.executer<number>(
        `const n = performance.getEntriesByType('navigation')[0];
         return n && n.loadEventEnd > 0 ? performance.timeOrigin + n.loadEventEnd : 0;`,
      );
      return finChargement > 0;
    }, 'événement load');
    const processeurMs = [session.pidHote, ...descendants(session.pidHote)].reduce((s, pid) => s + tempsProcesseurMs(pid), 0);
    await ouvrirAccueil(session);
    await pause(5000); // idle
    const pids = [session.pidHote, ...descendants(session.pidHote)];
    const parNom = (ko: (pid: number) => number) => {
      const parProcessus = new Map<string, number>();
      for (const pid of pids) parProcessus.set(nomProcessus(pid), (parProcessus.get(nomProcessus(pid)) ?? 0) + ko(pid));
      return parProcessus;
    };
    const somme = (m: Map<string, number>) => [...m.values()].reduce((s, ko) => s + ko, 0);
    const parProcessus = parNom(pss);
    const entreNous = pssEntreNous(pids);
    const entreNousParProcessus = entreNous && parNom((pid) => entreNous.get(pid) ?? 0);
    await session.fermer();
    return {
      chargementMs: Math.round(finChargement - depart),
      processeurMs,
      pssKo: somme(parProcessus),
      parProcessus,
      entreNousKo: entreNousParProcessus && somme(entreNousParProcessus),
      entreNousParProcessus,
    };
  } finally {
    await pilote.arreter();
    rmSync(home, { recursive: true, force: true });
  }
}

/** Prints the medians of one series of cold starts with the per-process split. */
function afficher(titre: string, mesures: Mesure[]) {
  const noms = [...new Set(mesures.flatMap((m) => [...m.parProcessus.keys()]))];
  console.log(`\n${titre} (${mesures.length} démarrages à froid, profil neuf à chaque fois ; charge ${charge()})`);
  const chargements = mesures.map((m) => m.chargementMs);
  console.log(
    `  démarrage → load : médiane ${mediane(chargements)} ms, max ${Math.max(...chargements)} ms (objectif ≤ 400 ms)`,
  );
  const processeur = mesures.map((m) => m.processeurMs);
  console.log(
    `    temps processeur jusqu'au load, hôte + processus WebKit : médiane ${mediane(processeur)} ms, min ${Math.min(...processeur)}, max ${Math.max(...processeur)}`,
  );
  const memoire = (titre: string, total: number[], parProcessus: (m: Mesure) => Map<string, number> | undefined) => {
    console.log(
      `  ${titre} : médiane ${mio(mediane(total))} Mio, min ${mio(Math.min(...total))}, max ${mio(Math.max(...total))} (objectif ≤ 180 Mio)`,
    );
    const detail = noms.map((nom) => `${nom} ${mio(mediane(mesures.map((m) => parProcessus(m)?.get(nom) ?? 0)))}`);
    console.log(`    médiane par processus (Mio) : ${detail.join(', ')}`);
  };
  memoire("PSS au repos, connecté sur l'accueil, hôte + processus WebKit", mesures.map((m) => m.pssKo), (m) => m.parProcessus);
  if (mesures.every((m) => m.entreNousKo !== undefined)) {
    memoire(
      'la même, pages partagées réparties entre ces seuls processus (sans les autres programmes WebKit de la machine)',
      mesures.map((m) => m.entreNousKo!),
      (m) => m.entreNousParProcessus,
    );
  }
}

/** Measures each series `essais` times, one run of each in turn, so that load changes hit all alike. */
async function series(liste: { titre: string; binaire: string; variables?: Record<string, string> }[]) {
  const mesures = liste.map(() => [] as Mesure[]);
  for (let i = 0; i < essais; i += 1) {
    for (const [n, { binaire, variables }] of liste.entries()) mesures[n]!.push(await mesurer(binaire, variables ?? {}));
  }
  liste.forEach(({ titre }, n) => afficher(titre, mesures[n]!));
}

async function principal() {
  if (!existsSync(binaireHote)) throw new Error(`Hôte introuvable : ${binaireHote}`);
  const avant = process.env.FERROLIA_HOTE_AVANT ? resolve(process.env.FERROLIA_HOTE_AVANT) : undefined;
  if (avant && !existsSync(avant)) throw new Error(`Hôte de référence introuvable : ${avant}`);
  const arreterAffichage = await assurerAffichage(90);
  try {
    const taille = statSync(binaireHote).size;
    console.log(`Exécutable avec la page embarquée : ${(taille / 1024 / 1024).toFixed(2)} Mo (objectif < 15 Mo)`);
    console.log(`Charge de la machine au départ : ${charge()}`);
    const rendu = "rendu de l'hôte, WEBKIT_DISABLE_DMABUF_RENDERER=1 par défaut";
    await series([
      ...(avant ? [{ titre: `avant : ${avant} (${rendu})`, binaire: avant }] : []),
      { titre: `${avant ? 'après : ' : ''}${binaireHote} (${rendu})`, binaire: binaireHote },
    ]);
    if (variantes) await series([
      {
        titre: 'WEBKIT_DISABLE_DMABUF_RENDERER=0 (rendu DMABUF de WebKit)',
        binaire: binaireHote,
        variables: { WEBKIT_DISABLE_DMABUF_RENDERER: '0' },
      },
      { titre: 'WEBKIT_DISABLE_COMPOSITING_MODE=1', binaire: binaireHote, variables: { WEBKIT_DISABLE_COMPOSITING_MODE: '1' } },
    ]);
    console.log(`\nCharge de la machine à la fin : ${charge()}`);
  } finally {
    arreterAffichage();
  }
}

await principal();

/**
 * Desktop host figures beside the floor (bench/plancher/: a bare web view with the same rendering
 * settings): cold start to the page's load event and proportional memory (PSS) of the program with
 * its WebKit processes at idle (the host signed in on the home screen, and on its lock screen),
 * split by process, with WebKit's default rendering and with alternatives, the host's ratios to
 * the floor, and the size of the executable with its embedded page.
 *
 *   npx vite-node bench/hote-bench.ts [runs] [--variantes]
 *   (FERROLIA_HOTE=<host>, default build/host/ferrolia; FERROLIA_PLANCHER, default build/host/ferrolia_plancher)
 *
 * --variantes adds WebKit's DMABUF renderer and the non-composited mode, for comparison.
 *
 * FERROLIA_HOTE_AVANT=<an earlier host> measures that one too, in the same run, as the reference
 * for the before/after split. Starts Xvfb itself when DISPLAY is empty.
 *
 * Beside the start-up time it prints the processor time the host and its WebKit processes spent
 * until the load event was seen: on a busy machine the time to load mostly waits for a core, while
 * the processor time changes little, so before/after compare better on it.
 *
 * A third start of each host run unlocks, loads 1 000 sales, exports them as one PDF, returns home
 * and follows the memory for 30 s: it should come back within 5 % of the idle figure before the PDF.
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
import { SCRIPT_ECRIRE_VENTES, ventes } from './ventesDocuments.mjs';

/** The floor program (bench/plancher/) and the name it gives WebKit's automation. */
const binairePlancher = resolve(process.env.FERROLIA_PLANCHER ?? 'build/host/ferrolia_plancher');
const NOM_PLANCHER = 'Plancher Ferrolia';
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

/** Memory of a set of processes at one moment: PSS, and the own-process figure when readable. */
interface Memoire {
  pssKo: number;
  /** PSS by process name (host, network process, web process). */
  parProcessus: Map<string, number>;
  /** The same, shared pages divided among these processes only (see pssEntreNous). */
  entreNousKo?: number;
  entreNousParProcessus?: Map<string, number>;
}

interface Mesure {
  chargementMs: number;
  /** Processor time of the program and its WebKit processes when the load event was seen. */
  processeurMs: number;
  /** At idle on the page that matters: Ferrolia's home screen signed in, or the floor's page. */
  repos: Memoire;
  /** Ferrolia only: at idle on the lock screen of a second start with the same profile. */
  verrou?: Memoire;
  /** Ferrolia only: back on the home screen after a 1 000-row PDF (third start, unlocked). */
  apresPdf?: RetourApresPdf;
}

/** Own-process memory (kB) around a 1 000-row PDF, sampled on the home screen once back. */
interface RetourApresPdf {
  /** At idle on the home screen with the 1 000 sales loaded, before the PDF. */
  reposKo: number;
  /** The same by process, before the PDF and at the last sample. */
  reposParProcessus?: Map<string, number>;
  finParProcessus?: Map<string, number>;
  /** Seconds after the return home and the own-process figure then, every PAS_RETOUR_S. */
  echantillons: { s: number; ko: number }[];
}

const LIGNES_PDF = 1000;
const PAS_RETOUR_S = 2;
const DUREE_RETOUR_S = 30;
/** Back "to idle" means within this fraction above the idle figure before the PDF. */
const ECART_RETOUR = 0.05;

/** Creates the owner on the set-up screen and waits for the home screen with its counts read. */
async function ouvrirAccueil(session: SessionFenetre) {
  const champ = (testId: string) => session.trouver(`[data-testid="${testId}"]`, 30_000);
  await session.saisir(await champ('champ-identifiant'), 'proprietaire');
  await session.saisir(await champ('champ-pin'), '135790');
  await session.cliquer(await champ('bouton-creer-proprietaire'));
  await attendre(async () => (await session.texte(await champ('kpi-total-fiches'))) === '0', 'accueil compté', 60_000);
}

function memoire(pidHote: number): Memoire {
  const pids = [pidHote, ...descendants(pidHote)];
  const parNom = (ko: (pid: number) => number) => {
    const parProcessus = new Map<string, number>();
    for (const pid of pids) parProcessus.set(nomProcessus(pid), (parProcessus.get(nomProcessus(pid)) ?? 0) + ko(pid));
    return parProcessus;
  };
  const somme = (m: Map<string, number>) => [...m.values()].reduce((s, ko) => s + ko, 0);
  const parProcessus = parNom(pss);
  const entreNous = pssEntreNous(pids);
  const entreNousParProcessus = entreNous && parNom((pid) => entreNous.get(pid) ?? 0);
  return { pssKo: somme(parProcessus), parProcessus, entreNousKo: entreNousParProcessus && somme(entreNousParProcessus), entreNousParProcessus };
}

/**
 * On the lock screen of a started host: unlocks, writes LIGNES_PDF sales into the store and
 * reloads (the home screen then holds them, as after a start), measures the idle home screen,
 * exports the sales list as one landscape PDF, returns home and samples memory for DUREE_RETOUR_S.
 */
async function retourApresPdf(session: SessionFenetre): Promise<RetourApresPdf> {
  const sel = (testId: string) => `[data-testid="${testId}"]`;
  const identifiant = await session.trouver(sel('login-identifiant'), 30_000);
  if ((await session.executer<string>(`return document.querySelector('[data-testid="login-identifiant"]').value;`)) === '') {
    await session.saisir(identifiant, 'proprietaire');
  }
  await session.saisir(await session.trouver(sel('login-pin')), '135790');
  await session.cliquer(await session.trouver(sel('bouton-deverrouiller')));
  await session.trouver(sel('accueil'), 30_000);
  await session.executerAsync(
    SCRIPT_ECRIRE_VENTES,
    ventes(LIGNES_PDF),
  );
  await session.recharger();
  await session.trouver(sel('accueil'), 60_000);
  await pause(5000);
  const avant = memoire(session.pidHote);
  const reposKo = avant.entreNousKo ?? avant.pssKo;
  await session.cliquer(await session.trouver(sel('nav-module2')));
  await session.trouver('[data-testid="espace-module"][data-module="module2"] [data-testid=ligne-fiche]', 60_000);
  const message = await session.executerAsync<string>(
    `const tout = document.querySelector('input[aria-label="Tout sélectionner"]');
     if (!tout.checked) tout.click();
     await new Promise((ok) => setTimeout(ok, 0));
     const texte = () => document.querySelector('[data-testid=message-espace] span')?.textContent ?? '';
     const avant = texte();
     document.querySelector('[data-testid=exporter-pdf-selection]').click();
     for (;;) {
       await new Promise((ok) => setTimeout(ok, 50));
       const vu = texte();
       if (vu !== avant && vu !== '' && !vu.startsWith('Génération du PDF A4')) return vu;
     }`,
  );
  if (!message.includes('.pdf')) throw new Error(`export PDF : ${message}`);
  await session.cliquer(await session.trouver(sel('nav-accueil')));
  await session.trouver(sel('accueil'), 30_000);
  const debut = Date.now();
  const echantillons: RetourApresPdf['echantillons'] = [];
  for (let s = 0; s <= DUREE_RETOUR_S; s += PAS_RETOUR_S) {
    await pause(debut + s * 1000 - Date.now());
    const m = memoire(session.pidHote);
    echantillons.push({ s, ko: m.entreNousKo ?? m.pssKo });
    if (s + PAS_RETOUR_S > DUREE_RETOUR_S) return { reposKo, echantillons, reposParProcessus: avant.entreNousParProcessus ?? avant.parProcessus, finParProcessus: m.entreNousParProcessus ?? m.parProcessus };
  }
  return { reposKo, echantillons };
}

/** Starts the program, waits for its page's load event, and gives its start-up figures. */
async function demarrer(pilote: PiloteWebKit, binaire: string, nom?: string) {
  const depart = Date.now();
  const session = await pilote.ouvrirFenetre(binaire, nom);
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
  return { session, chargementMs: Math.round(finChargement - depart), processeurMs };
}

type Parcours = 'ferrolia' | 'plancher';

async function mesurer(binaire: string, variables: Record<string, string>, parcours: Parcours = 'ferrolia'): Promise<Mesure> {
  const home = mkdtempSync(join(tmpdir(), 'ferrolia-bench-'));
  const env = environnementIsole(home, variables);
  const pilote = await PiloteWebKit.demarrer({ env, cwd: home });
  try {
    const { session, chargementMs, processeurMs } = await demarrer(pilote, binaire, parcours === 'plancher' ? NOM_PLANCHER : undefined);
    if (parcours === 'ferrolia') await ouvrirAccueil(session);
    await pause(5000); // idle
    const repos = memoire(session.pidHote);
    await session.fermer();
    if (parcours === 'plancher') return { chargementMs, processeurMs, repos };
    await attendre(() => !enfantsDe(pilote.pid).some((pid) => pid === session.pidHote), 'fermeture de la fenêtre', 15_000);
    const seconde = await demarrer(pilote, binaire);
    await seconde.session.trouver('[data-testid="login-pin"]', 30_000);
    await pause(5000);
    const verrou = memoire(seconde.session.pidHote);
    await seconde.session.fermer();
    await attendre(() => !enfantsDe(pilote.pid).some((pid) => pid === seconde.session.pidHote), 'fermeture de la fenêtre', 15_000);
    const troisieme = await demarrer(pilote, binaire);
    await pilote.requete('POST', `/session/${troisieme.session.id}/timeouts`, { script: 300_000 });
    const apresPdf = await retourApresPdf(troisieme.session);
    await troisieme.session.fermer();
    return { chargementMs, processeurMs, repos, verrou, apresPdf };
  } finally {
    await pilote.arreter();
    rmSync(home, { recursive: true, force: true });
  }
}

/** Prints the medians of one series of cold starts with the per-process split. */
function afficher(titre: string, mesures: Mesure[]) {
  const noms = [...new Set(mesures.flatMap((m) => [...m.repos.parProcessus.keys()]))];
  console.log(`\n${titre} (${mesures.length} démarrages à froid, profil neuf à chaque fois ; charge ${charge()})`);
  const chargements = mesures.map((m) => m.chargementMs);
  console.log(`  démarrage → load : médiane ${mediane(chargements)} ms, max ${Math.max(...chargements)} ms`);
  const processeur = mesures.map((m) => m.processeurMs);
  console.log(
    `    temps processeur jusqu'au load, programme + processus WebKit : médiane ${mediane(processeur)} ms, min ${Math.min(...processeur)}, max ${Math.max(...processeur)}`,
  );
  const ligne = (titre: string, choisir: (m: Mesure) => Memoire | undefined) => {
    const lues = mesures.map(choisir).filter((m): m is Memoire => m !== undefined);
    if (lues.length === 0) return;
    const serie = (total: number[], parProcessus: (m: Memoire) => Map<string, number> | undefined, quoi: string) => {
      console.log(`  ${titre}, ${quoi} : médiane ${mio(mediane(total))} Mio, min ${mio(Math.min(...total))}, max ${mio(Math.max(...total))}`);
      const detail = noms.map((nom) => `${nom} ${mio(mediane(lues.map((m) => parProcessus(m)?.get(nom) ?? 0)))}`);
      console.log(`    médiane par processus (Mio) : ${detail.join(', ')}`);
    };
    serie(lues.map((m) => m.pssKo), (m) => m.parProcessus, 'PSS');
    if (lues.every((m) => m.entreNousKo !== undefined)) {
      serie(lues.map((m) => m.entreNousKo!), (m) => m.entreNousParProcessus, 'pages partagées réparties entre ces seuls processus');
    }
  };
  ligne("au repos sur la page (Ferrolia : connecté sur l'accueil)", (m) => m.repos);
  ligne('au repos sur l’écran de verrouillage (second démarrage)', (m) => m.verrou);
  afficherRetourApresPdf(mesures.map((m) => m.apresPdf).filter((r): r is RetourApresPdf => r !== undefined));
}

/** The return to idle after the PDF: medians of the idle figure, of each sample, and the verdict. */
function afficherRetourApresPdf(retours: RetourApresPdf[]) {
  if (retours.length === 0) return;
  const repos = mediane(retours.map((r) => r.reposKo));
  console.log(`  PDF de ${LIGNES_PDF} lignes puis retour à l'accueil (troisième démarrage, déverrouillé), chiffre propre :`);
  console.log(`    au repos sur l'accueil avant le PDF (${LIGNES_PDF} ventes chargées) : médiane ${mio(repos)} Mio`);
  const parSeconde = retours[0]!.echantillons.map(({ s }, i) => ({ s, ko: mediane(retours.map((r) => r.echantillons[i]!.ko)) }));
  const parProcessus = (choisir: (r: RetourApresPdf) => Map<string, number> | undefined) => {
    const noms = [...new Set(retours.flatMap((r) => [...(choisir(r)?.keys() ?? [])]))];
    return noms.map((nom) => `${nom} ${mio(mediane(retours.map((r) => choisir(r)?.get(nom) ?? 0)))}`).join(', ');
  };
  console.log(`      par processus (Mio) : ${parProcessus((r) => r.reposParProcessus)}`);
  console.log(`    après le retour (médianes, Mio) : ${parSeconde.map(({ s, ko }) => `${s} s ${mio(ko)}`).join(', ')}`);
  // Back when no later sample of that run is more than ECART_RETOUR above its own idle figure.
  const delais = retours.map((r) => {
    const limite = r.reposKo * (1 + ECART_RETOUR);
    let premierRevenu = r.echantillons.length;
    while (premierRevenu > 0 && r.echantillons[premierRevenu - 1]!.ko <= limite) premierRevenu -= 1;
    return premierRevenu === r.echantillons.length ? Infinity : r.echantillons[premierRevenu]!.s;
  });
  console.log(`      par processus à ${DUREE_RETOUR_S} s (Mio) : ${parProcessus((r) => r.finParProcessus)}`);
  const delai = mediane(delais);
  const ecart = mediane(retours.map((r) => r.echantillons.at(-1)!.ko / r.reposKo - 1));
  console.log(
    `    revenu à ${Math.round(ECART_RETOUR * 100)} % du repos : ${delais.map((d) => (Number.isFinite(d) ? `${d} s` : 'jamais')).join(', ')} ; ` +
      `à ${DUREE_RETOUR_S} s : ${(ecart * 100).toFixed(1)} % au-dessus (objectif ≤ ${DUREE_RETOUR_S} s ; ${delai <= DUREE_RETOUR_S ? 'atteint' : 'manqué'})`,
  );
}

/** Ferrolia's medians over the floor's, with the goals. */
function afficherRapports(plancher: Mesure[], hote: Mesure[]) {
  const rapport = (quoi: string, valeur: (m: Mesure) => number | undefined, objectif: number) => {
    const a = hote.map(valeur).filter((v): v is number => v !== undefined);
    const b = plancher.map(valeur).filter((v): v is number => v !== undefined);
    if (a.length === 0 || b.length === 0) return;
    const r = mediane(a) / mediane(b);
    console.log(`  ${quoi} : ${r.toFixed(2)}× (objectif ≤ ${objectif.toFixed(2)}× ; ${r <= objectif ? 'atteint' : 'manqué'})`);
  };
  console.log('\nFerrolia rapporté au plancher (médianes de la même série) :');
  rapport('démarrage → load', (m) => m.chargementMs, 1.0);
  rapport("temps processeur jusqu'au load", (m) => m.processeurMs, 1.1);
  const ratioMemoire = (quoi: string, choisir: (m: Mesure) => Memoire | undefined, objectif: number) => {
    const propre = (m: Mesure) => choisir(m)?.entreNousKo;
    const a = hote.map(propre).filter((v): v is number => v !== undefined);
    const b = plancher.map((m) => m.repos.entreNousKo).filter((v): v is number => v !== undefined);
    if (a.length && b.length) {
      const r = mediane(a) / mediane(b);
      console.log(`  mémoire ${quoi}, chiffre propre : ${r.toFixed(2)}× (objectif ≤ ${objectif.toFixed(2)}× ; ${r <= objectif ? 'atteint' : 'manqué'})`);
    }
    const p = hote.map((m) => choisir(m)?.pssKo).filter((v): v is number => v !== undefined);
    const q = plancher.map((m) => m.repos.pssKo);
    if (p.length) console.log(`  mémoire ${quoi}, PSS : ${(mediane(p) / mediane(q)).toFixed(2)}×`);
  };
  ratioMemoire("connecté sur l'accueil", (m) => m.repos, 1.1);
  ratioMemoire('à l’écran de verrouillage', (m) => m.verrou, 1.05);
}

/** Measures each series `essais` times, one run of each in turn, so that load changes hit all alike. */
async function series(liste: { titre: string; binaire: string; variables?: Record<string, string>; parcours?: Parcours }[]) {
  const mesures = liste.map(() => [] as Mesure[]);
  for (let i = 0; i < essais; i += 1) {
    for (const [n, { binaire, variables, parcours }] of liste.entries()) mesures[n]!.push(await mesurer(binaire, variables ?? {}, parcours));
  }
  liste.forEach(({ titre }, n) => afficher(titre, mesures[n]!));
  return mesures;
}

async function principal() {
  if (!existsSync(binaireHote)) throw new Error(`Hôte introuvable : ${binaireHote}`);
  if (!existsSync(binairePlancher)) throw new Error(`Plancher introuvable : ${binairePlancher} (cmake --build build --target ferrolia_plancher)`);
  const avant = process.env.FERROLIA_HOTE_AVANT ? resolve(process.env.FERROLIA_HOTE_AVANT) : undefined;
  if (avant && !existsSync(avant)) throw new Error(`Hôte de référence introuvable : ${avant}`);
  const arreterAffichage = await assurerAffichage(90);
  try {
    const taille = statSync(binaireHote).size;
    console.log(`Exécutable avec la page embarquée : ${(taille / 1024 / 1024).toFixed(2)} Mo (objectif < 15 Mo)`);
    console.log(`Charge de la machine au départ : ${charge()}`);
    const rendu = "rendu de l'hôte, WEBKIT_DISABLE_DMABUF_RENDERER=1 par défaut";
    const mesures = await series([
      { titre: `plancher : ${binairePlancher} (une vue WebKit nue, même rendu)`, binaire: binairePlancher, parcours: 'plancher' as const },
      ...(avant ? [{ titre: `avant : ${avant} (${rendu})`, binaire: avant }] : []),
      { titre: `${avant ? 'après : ' : ''}${binaireHote} (${rendu})`, binaire: binaireHote },
    ]);
    afficherRapports(mesures[0]!, mesures[mesures.length - 1]!);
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

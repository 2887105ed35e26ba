/**
 * Desktop host figures: cold start to the page's load event, proportional memory (PSS) of the host
 * with its WebKit processes at idle, with WebKit's default rendering and with alternatives, and the
 * size of the executable with its embedded page.
 *
 *   npx vite-node bench/hote-bench.ts [runs]      (FERROLIA_HOTE=<host>, default build/host/ferrolia)
 *
 * Starts Xvfb itself when DISPLAY is empty.
 */
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { PiloteWebKit, attendre, binaireHote, enfantsDe, environnementIsole } from '../tests/e2e/support/webdriver';
import { assurerAffichage } from './affichage';

const essais = Number(process.argv[2] ?? 5);
const pause = (ms: number) => new Promise((ok) => setTimeout(ok, ms));

function pss(pid: number): number {
  try {
    const ligne = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+) kB/m);
    return ligne ? Number(ligne[1]) : 0;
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

interface Mesure {
  chargementMs: number;
  pssKo: number;
  detail: string;
}

async function mesurer(variables: Record<string, string>): Promise<Mesure> {
  const home = mkdtempSync(join(tmpdir(), 'ferrolia-bench-'));
  const env = environnementIsole(home, variables);
  const pilote = await PiloteWebKit.demarrer({ env, cwd: home });
  try {
    const depart = Date.now();
    const session = await pilote.ouvrirFenetre(binaireHote);
    // The load event's absolute time, from the page's own clock (epoch based).
    let finChargement = 0;
    await attendre(async () => {
      finChargement = await session.executer<number>(
        `const n = performance.getEntriesByType('navigation')[0];
         return n && n.loadEventEnd > 0 ? performance.timeOrigin + n.loadEventEnd : 0;`,
      );
      return finChargement > 0;
    }, 'événement load');
    await pause(3000); // idle
    const processus = [session.pidHote, ...descendants(session.pidHote)];
    const parProcessus = processus.map((pid) => ({ nom: nomProcessus(pid), ko: pss(pid) }));
    await session.fermer();
    return {
      chargementMs: Math.round(finChargement - depart),
      pssKo: parProcessus.reduce((s, p) => s + p.ko, 0),
      detail: parProcessus.map((p) => `${p.nom} ${mio(p.ko)}`).join(', '),
    };
  } finally {
    await pilote.arreter();
    rmSync(home, { recursive: true, force: true });
  }
}

async function principal() {
  if (!existsSync(binaireHote)) throw new Error(`Hôte introuvable : ${binaireHote}`);
  const arreterAffichage = await assurerAffichage(90);
  try {
    const taille = statSync(binaireHote).size;
    console.log(`Exécutable avec la page embarquée : ${(taille / 1024 / 1024).toFixed(2)} Mo (objectif < 15 Mo)`);
    console.log(`Charge de la machine : ${loadavg().map((c) => c.toFixed(2)).join(' ')}`);
    const variantes: [string, Record<string, string>][] = [
      ['rendu de l\'hôte (WEBKIT_DISABLE_DMABUF_RENDERER=1 par défaut)', {}],
      ['WEBKIT_DISABLE_DMABUF_RENDERER=0 (rendu DMABUF de WebKit)', { WEBKIT_DISABLE_DMABUF_RENDERER: '0' }],
      ['WEBKIT_DISABLE_COMPOSITING_MODE=1', { WEBKIT_DISABLE_COMPOSITING_MODE: '1' }],
    ];
    for (const [nom, variables] of variantes) {
      const mesures: Mesure[] = [];
      for (let i = 0; i < essais; i += 1) mesures.push(await mesurer(variables));
      const chargements = mesures.map((m) => m.chargementMs);
      const memoires = mesures.map((m) => m.pssKo);
      console.log(`\n${nom} (${essais} démarrages à froid, profil neuf à chaque fois)`);
      console.log(
        `  démarrage → load : médiane ${mediane(chargements)} ms, max ${Math.max(...chargements)} ms (objectif < 1000 ms)`,
      );
      console.log(
        `  PSS au repos, hôte + processus WebKit : médiane ${mio(mediane(memoires))} Mio (objectif < 200 Mio)`,
      );
      console.log(`  détail (Mio) : ${mesures[mesures.length - 1]!.detail}`);
    }
  } finally {
    arreterAffichage();
  }
}

await principal();

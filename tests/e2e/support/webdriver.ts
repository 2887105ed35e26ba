import { spawn, type ChildProcess } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { join, resolve } from 'node:path';

/**
 * A small W3C WebDriver client for the real application window, driven through WebKitWebDriver
 * (Debian package webkit2gtk-driver). The driver starts the host itself; the host accepts
 * automation because the driver sets WEBKIT_INSPECTOR_SERVER for it.
 */

/** The host under test: FERROLIA_HOTE, else the repository's build/host/ferrolia. */
export const binaireHote = resolve(
  process.env.FERROLIA_HOTE ?? join(import.meta.dirname, '../../../build/host/ferrolia'),
);

/** The name the host gives WebKit's automation: WebKitWebDriver matches `browserName` to it. */
export const NOM_APPLICATION = 'ZELVAR Ferrolia';

const DRIVER = process.env.FERROLIA_WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver';
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

async function portLibre(): Promise<number> {
  return new Promise((ok, ko) => {
    const serveur = createServer();
    serveur.once('error', ko);
    serveur.listen(0, '127.0.0.1', () => {
      const adresse = serveur.address();
      const port = typeof adresse === 'object' && adresse ? adresse.port : 0;
      serveur.close(() => ok(port));
    });
  });
}

const pause = (ms: number) => new Promise((ok) => setTimeout(ok, ms));

/** Process ids of the direct children of `pid` (from /proc). */
export function enfantsDe(pid: number): number[] {
  const enfants: number[] = [];
  for (const nom of readdirSync('/proc')) {
    if (!/^\d+$/.test(nom)) continue;
    try {
      const stat = readFileSync(`/proc/${nom}/stat`, 'utf8');
      // "pid (comm) state ppid ...": comm may hold spaces, so read after the last ")".
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) enfants.push(Number(nom));
    } catch {
      // The process ended while the table was being read.
    }
  }
  return enfants;
}

export function processusVivant(pid: number): boolean {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
  } catch {
    return false;
  }
}

/** Waits until `condition` holds, checking every 100 ms; fails with `message` after `delai`. */
export async function attendre(condition: () => boolean | Promise<boolean>, message: string, delai = 10_000) {
  const fin = Date.now() + delai;
  while (Date.now() < fin) {
    if (await condition()) return;
    await pause(100);
  }
  throw new Error(`Délai dépassé : ${message}`);
}

export class ErreurWebDriver extends Error {
  constructor(
    readonly code: string,
    message: string,
  ) {
    super(`${code}: ${message}`);
  }
}

/**
 * A clean, explicit environment for the driver and the host it starts: nothing of the developer's
 * own settings, and its own home folder. `supplement` adds or replaces variables.
 */
export function environnementIsole(home: string, supplement: NodeJS.ProcessEnv = {}): NodeJS.ProcessEnv {
  const env: NodeJS.ProcessEnv = {
    PATH: process.env.PATH,
    DISPLAY: process.env.DISPLAY,
    HOME: home,
    LANG: 'C.UTF-8',
    NO_AT_BRIDGE: '1',
    // No session bus: nothing may start one (and leave it running) on the caller's behalf.
    DBUS_SESSION_BUS_ADDRESS: 'disabled:',
    ...supplement,
  };
  if (process.env.XAUTHORITY) env.XAUTHORITY = process.env.XAUTHORITY;
  return env;
}

export interface OptionsPilote {
  /** Environment of the driver, inherited by the host it starts (HOME, DISPLAY, XDG_*). */
  env: NodeJS.ProcessEnv;
  /** Working folder of the driver and so of the host. */
  cwd?: string;
}

/** One running WebKitWebDriver. */
export class PiloteWebKit {
  private readonly hotes: number[] = [];

  private constructor(
    private readonly processus: ChildProcess,
    private readonly base: string,
    readonly journal: string[],
  ) {}

  static async demarrer({ env, cwd }: OptionsPilote): Promise<PiloteWebKit> {
    const port = await portLibre();
    const processus = spawn(DRIVER, [`--port=${port}`], { env, cwd, stdio: ['ignore', 'pipe', 'pipe'] });
    const journal: string[] = [];
    processus.stdout?.on('data', (d) => journal.push(String(d)));
    processus.stderr?.on('data', (d) => journal.push(String(d)));
    const pilote = new PiloteWebKit(processus, `http://127.0.0.1:${port}`, journal);
    await attendre(async () => {
      try {
        return (await fetch(`${pilote.base}/status`)).ok;
      } catch {
        return false;
      }
    }, 'WebKitWebDriver ne répond pas');
    return pilote;
  }

  get pid(): number {
    return this.processus.pid ?? -1;
  }

  async requete<T>(methode: string, chemin: string, corps?: unknown): Promise<T> {
    const reponse = await fetch(`${this.base}${chemin}`, {
      method: methode,
      headers: { 'Content-Type': 'application/json' },
      body: corps === undefined ? undefined : JSON.stringify(corps),
    });
    const json = (await reponse.json()) as { value: T & { error?: string; message?: string } };
    if (!reponse.ok) throw new ErreurWebDriver(json.value.error ?? String(reponse.status), json.value.message ?? '');
    return json.value;
  }

  /** Starts the host (`binaire`, or another program naming itself `nom`) and opens a session on its one window. */
  async ouvrirFenetre(binaire = binaireHote, nom = NOM_APPLICATION): Promise<SessionFenetre> {
    const valeur = await this.requete<{ sessionId: string }>('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          browserName: nom,
          'webkitgtk:browserOptions': { binary: binaire, args: [] },
        },
      },
    });
    const hote = enfantsDe(this.pid).find((pid) => !this.hotes.includes(pid)) ?? -1;
    if (hote > 0) this.hotes.push(hote);
    return new SessionFenetre(this, valeur.sessionId, hote);
  }

  /** Stops the driver, and any host it started that is still running (a failed test's window). */
  async arreter(): Promise<void> {
    for (const pid of this.hotes.filter(processusVivant)) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // Already gone.
      }
    }
    if (this.processus.exitCode !== null || this.processus.signalCode !== null) return;
    const fin = new Promise((ok) => this.processus.once('exit', () => ok(true)));
    this.processus.kill('SIGTERM');
    // The driver may hang on a host that was killed under it: then it is killed too.
    if (!(await Promise.race([fin, pause(3000).then(() => false)]))) {
      this.processus.kill('SIGKILL');
      await fin;
    }
  }
}

/** A WebDriver session on the host's window. */
export class SessionFenetre {
  constructor(
    private readonly pilote: PiloteWebKit,
    readonly id: string,
    /** Process id of the host the driver started. */
    readonly pidHote: number,
  ) {}

  private requete<T>(methode: string, chemin: string, corps?: unknown): Promise<T> {
    return this.pilote.requete<T>(methode, `/session/${this.id}${chemin}`, corps);
  }

  /** Runs `script` (a function body; `arguments` holds `args`) in the page and returns its value. */
  executer<T>(script: string, ...args: unknown[]): Promise<T> {
    return this.requete<T>('POST', '/execute/sync', { script, args });
  }

  /**
   * Runs an async function body in the page: `script` may `await`; its resolved value comes back,
   * and a rejection comes back as { erreur } so that tests can look at the text.
   */
  executerAsync<T>(script: string, ...args: unknown[]): Promise<T> {
    const enveloppe = `const fini = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      (async function () { ${script} }).apply(null, args)
        .then((v) => fini(v === undefined ? null : v),
              (e) => fini({ erreur: e instanceof Error ? e.message : e === undefined ? null : e }));`;
    return this.requete<T>('POST', '/execute/async', { script: enveloppe, args });
  }

  titre(): Promise<string> {
    return this.requete<string>('GET', '/title');
  }

  adresse(): Promise<string> {
    return this.requete<string>('GET', '/url');
  }

  recharger(): Promise<void> {
    return this.requete<void>('POST', '/refresh', {});
  }

  /** Waits for an element (CSS selector) and returns its WebDriver reference. */
  async trouver(selecteur: string, delai = 10_000): Promise<string> {
    let reference = '';
    await attendre(async () => {
      try {
        const element = await this.requete<Record<string, string>>('POST', '/element', {
          using: 'css selector',
          value: selecteur,
        });
        reference = element[ELEMENT] ?? '';
        return reference !== '';
      } catch (e) {
        if (e instanceof ErreurWebDriver && e.code === 'no such element') return false;
        throw e;
      }
    }, `élément ${selecteur}`, delai);
    return reference;
  }

  texte(reference: string): Promise<string> {
    return this.requete<string>('GET', `/element/${reference}/text`);
  }

  cliquer(reference: string): Promise<void> {
    return this.requete<void>('POST', `/element/${reference}/click`, {});
  }

  saisir(reference: string, texte: string): Promise<void> {
    return this.requete<void>('POST', `/element/${reference}/value`, { text: texte });
  }

  /** Ends the session: the driver closes the window, which ends the host. */
  async fermer(): Promise<void> {
    await this.requete<void>('DELETE', '');
  }
}

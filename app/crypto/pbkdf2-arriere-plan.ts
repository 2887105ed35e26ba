/**
 * Runs the plain-code PBKDF2 in module Workers, one per derivation, so that a PIN and a password
 * hashed together run in parallel and the page keeps answering during the half second each takes.
 * Where no Worker can run (tests in Node, a worker script refused), it runs on the calling thread:
 * slower to the eye, same result.
 *
 * A worker's engine needs a moment to optimise the generated code, so workers can be started and
 * warmed ahead (`prechaufferPbkdf2`, while the user types) and are kept a while for the next
 * derivation (a retry after a mistyped PIN), then let go.
 */


export interface DemandePbkdf2 {
  secret: Uint8Array;
  sel: Uint8Array;
  iterations: number;
  octets: number;
}

/** What a worker is asked: a derivation, or to get its code optimised ahead of one (no answer). */
export type MessagePbkdf2 = DemandePbkdf2 | { prechauffer: true };

export type ReponsePbkdf2 = { octets: Uint8Array } | { erreur: string };

/** Workers kept ready: a PIN and a password are hashed side by side. */
const TAILLE_RESERVE = 2;
const DELAI_INUTILISE_MS = 10 * 60_000;

interface Travailleur {
  worker: Worker;
  /** The pending derivation's answer; null when the worker failed. */
  repondre: ((r: ReponsePbkdf2 | null) => void) | null;
  liberation?: ReturnType<typeof setTimeout>;
}

const reserve = new Set<Travailleur>();

/** The derivation code itself is loaded only here: a page that has workers never needs it. */
async function surCeFil(d: DemandePbkdf2): Promise<Uint8Array> {
  const { pbkdf2Rapide } = await import('./pbkdf2-wasm');
  return pbkdf2Rapide(d.secret, d.sel, d.iterations, d.octets);
}

function demarrer(): Travailleur | null {
  let worker: Worker;
  try {
    worker = new Worker(new URL('./pbkdf2.worker.ts', import.meta.url), { type: 'module' });
  } catch {
    return null;
  }
  const t: Travailleur = { worker, repondre: null };
  const repondre = (r: ReponsePbkdf2 | null) => {
    const suite = t.repondre;
    t.repondre = null;
    suite?.(r);
  };
  worker.addEventListener('message', (ev: MessageEvent<ReponsePbkdf2>) => repondre(ev.data));
  // The script could not load or start: the derivation itself never throws across this boundary.
  worker.addEventListener('error', (ev) => {
    ev.preventDefault();
    congedier(t);
    repondre(null);
  });
  return t;
}

function congedier(t: Travailleur): void {
  reserve.delete(t);
  clearTimeout(t.liberation);
  t.worker.terminate();
}

function mettreEnReserve(t: Travailleur): void {
  if (reserve.size >= TAILLE_RESERVE) return congedier(t);
  reserve.add(t);
  clearTimeout(t.liberation);
  t.liberation = setTimeout(() => congedier(t), DELAI_INUTILISE_MS);
}

function prendre(): Travailleur | null {
  for (const t of reserve) {
    reserve.delete(t);
    clearTimeout(t.liberation);
    return t;
  }
  return demarrer();
}

/** Starts the reserve's workers and has them optimise their code before any derivation. */
export function prechaufferPbkdf2(): void {
  if (typeof Worker === 'undefined') return;
  while (reserve.size < TAILLE_RESERVE) {
    const t = demarrer();
    if (!t) return;
    t.worker.postMessage({ prechauffer: true } satisfies MessagePbkdf2);
    mettreEnReserve(t);
  }
}

export function pbkdf2ArrierePlan(demande: DemandePbkdf2): Promise<Uint8Array> {
  const t = typeof Worker === 'undefined' ? null : prendre();
  if (!t) return surCeFil(demande);
  return new Promise<Uint8Array>((resolve, reject) => {
    t.repondre = (r) => {
      if (r === null) return void surCeFil(demande).then(resolve, reject);
      mettreEnReserve(t);
      if ('octets' in r) resolve(r.octets);
      else reject(new Error(r.erreur));
    };
    t.worker.postMessage(demande satisfies MessagePbkdf2);
  });
}

/**
 * Runs the plain-code PBKDF2 in a module Worker, one per derivation, so that a PIN and a password
 * hashed together run in parallel and the page keeps answering during the half second each takes.
 * Where no Worker can run (tests in Node, a worker script refused), it runs on the calling thread:
 * slower to the eye, same result.
 */

import { pbkdf2Rapide } from './pbkdf2-wasm';

export interface DemandePbkdf2 {
  secret: Uint8Array;
  sel: Uint8Array;
  iterations: number;
  octets: number;
}

export type ReponsePbkdf2 = { octets: Uint8Array } | { erreur: string };

function surCeFil(d: DemandePbkdf2): Promise<Uint8Array> {
  return pbkdf2Rapide(d.secret, d.sel, d.iterations, d.octets);
}

export function pbkdf2ArrierePlan(demande: DemandePbkdf2): Promise<Uint8Array> {
  if (typeof Worker === 'undefined') return surCeFil(demande);
  let travailleur: Worker;
  try {
    travailleur = new Worker(new URL('./pbkdf2.worker.ts', import.meta.url), { type: 'module' });
  } catch {
    return surCeFil(demande);
  }
  return new Promise<Uint8Array>((resolve, reject) => {
    travailleur.addEventListener('message', (ev: MessageEvent<ReponsePbkdf2>) => {
      travailleur.terminate();
      if ('octets' in ev.data) resolve(ev.data.octets);
      else reject(new Error(ev.data.erreur));
    });
    // The script could not load or start: the derivation itself never throws across this boundary.
    travailleur.addEventListener('error', (ev) => {
      ev.preventDefault();
      travailleur.terminate();
      surCeFil(demande).then(resolve, reject);
    });
    travailleur.postMessage(demande);
  });
}

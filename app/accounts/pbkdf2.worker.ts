/** Worker body: one PBKDF2 derivation off the page's thread, answered with the derived bytes. */

import { pbkdf2Rapide } from './pbkdf2-wasm';
import type { DemandePbkdf2, ReponsePbkdf2 } from './pbkdf2-arriere-plan';

addEventListener('message', async (ev: MessageEvent<DemandePbkdf2>) => {
  const { secret, sel, iterations, octets } = ev.data;
  let reponse: ReponsePbkdf2;
  try {
    reponse = { octets: await pbkdf2Rapide(secret, sel, iterations, octets) };
  } catch (e) {
    reponse = { erreur: e instanceof Error ? e.message : String(e) };
  }
  postMessage(reponse);
});

/** Worker body: PBKDF2 derivations off the page's thread, each answered with the derived bytes. */

import { pbkdf2Rapide, prechaufferIterations } from './pbkdf2-wasm';
import type { MessagePbkdf2, ReponsePbkdf2 } from './pbkdf2-arriere-plan';

addEventListener('message', async (ev: MessageEvent<MessagePbkdf2>) => {
  if ('prechauffer' in ev.data) return void prechaufferIterations().catch(() => undefined);
  const { secret, sel, iterations, octets } = ev.data;
  let reponse: ReponsePbkdf2;
  try {
    reponse = { octets: await pbkdf2Rapide(secret, sel, iterations, octets) };
  } catch (e) {
    reponse = { erreur: e instanceof Error ? e.message : String(e) };
  }
  postMessage(reponse);
});

/**
 * The PBKDF2 without Web Crypto (WebAssembly iterations, and the script ones) timed beside Web Crypto's in the same page (a loopback page, where Web
 * Crypto exists): the runner (pbkdf2-bench.mjs) calls `window.bancPbkdf2`.
 */
import { pbkdf2HmacSha256 } from '../../app/accounts/pbkdf2';
import { pbkdf2ArrierePlan } from '../../app/accounts/pbkdf2-arriere-plan';
import { pbkdf2Rapide } from '../../app/accounts/pbkdf2-wasm';
import { hacherSecret, hexEnOctets, octetsEnHex } from '../../app/accounts/secret';

const PIN = new TextEncoder().encode('123456');

async function chrono(f: () => Promise<unknown> | unknown): Promise<[number, unknown]> {
  const debut = performance.now();
  const r = await f();
  return [performance.now() - debut, r];
}

async function mesurer(sel_hex: string) {
  const sel = hexEnOctets(sel_hex);
  const [webCrypto, e1] = await chrono(() => hacherSecret('123456', sel_hex));
  const [filPrincipal, e2] = await chrono(async () => octetsEnHex(await pbkdf2Rapide(PIN, sel, 600_000, 32)));
  const [script, e4] = await chrono(() => octetsEnHex(pbkdf2HmacSha256(PIN, sel, 600_000, 32)));
  const [travailleursEnParallele, e3] = await chrono(() =>
    Promise.all([pbkdf2ArrierePlan({ secret: PIN, sel, iterations: 600_000, octets: 32 }), pbkdf2ArrierePlan({ secret: new TextEncoder().encode('mot de passe'), sel, iterations: 600_000, octets: 32 })]),
  );
  return { webCrypto, filPrincipal, script, travailleursEnParallele, empreintes: [e1, e2, e4, octetsEnHex((e3 as Uint8Array[])[0])] };
}

declare global {
  interface Window {
    bancPbkdf2: { mesurer: typeof mesurer };
  }
}

window.bancPbkdf2 = { mesurer };
document.title = 'banc prêt';

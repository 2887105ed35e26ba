/**
 * The PBKDF2 without Web Crypto timed beside Web Crypto's in the same page (a loopback page, where
 * Web Crypto exists): the runner (pbkdf2-bench.mjs) calls `window.bancPbkdf2`, on a freshly loaded
 * page for each figure that must start cold.
 */
import { pbkdf2HmacSha256 } from '../../app/accounts/pbkdf2';
import { pbkdf2ArrierePlan, prechaufferPbkdf2 } from '../../app/accounts/pbkdf2-arriere-plan';
import { pbkdf2Rapide, prechaufferIterations } from '../../app/accounts/pbkdf2-wasm';
import { hacherSecret, hexEnOctets, octetsEnHex } from '../../app/accounts/secret';

const PIN = new TextEncoder().encode('123456');
const ITERATIONS = 600_000;

async function chrono(f: () => Promise<unknown> | unknown): Promise<[number, string]> {
  const debut = performance.now();
  const r = await f();
  return [performance.now() - debut, typeof r === 'string' ? r : octetsEnHex(r as Uint8Array)];
}

const enTravailleur = (sel: Uint8Array, secret = PIN) => pbkdf2ArrierePlan({ secret, sel, iterations: ITERATIONS, octets: 32 });

/** Web Crypto, then the first digest of this page in a worker that was not warmed. */
async function froid(sel_hex: string) {
  const [webCrypto, e1] = await chrono(() => hacherSecret('123456', sel_hex));
  const [travailleurFroid, e2] = await chrono(() => enTravailleur(hexEnOctets(sel_hex)));
  return { webCrypto, travailleurFroid, empreintes: [e1, e2] };
}

/**
 * As a collaborator's sign-in runs it: the workers warmed when the form shows, the user typing for
 * `saisieMs`, then one digest (a PIN), then a PIN and a password side by side; then, for
 * reference, the page's own thread once its code is optimised, and script alone.
 */
async function prechauffe(sel_hex: string, saisieMs: number) {
  const sel = hexEnOctets(sel_hex);
  prechaufferPbkdf2();
  const [webCrypto, e1] = await chrono(() => hacherSecret('123456', sel_hex));
  await new Promise((suite) => setTimeout(suite, Math.max(0, saisieMs - webCrypto)));
  const [travailleurPrechauffe, e2] = await chrono(() => enTravailleur(sel));
  const [deuxTravailleurs, e3] = await chrono(async () => (await Promise.all([enTravailleur(sel), enTravailleur(sel, new TextEncoder().encode('mot de passe'))]))[0]);
  const [webCryptoDeux, e6] = await chrono(async () => (await Promise.all([hacherSecret('123456', sel_hex), hacherSecret('mot de passe', sel_hex)]))[0]);
  await prechaufferIterations();
  const [filPrincipal, e4] = await chrono(() => pbkdf2Rapide(PIN, sel, ITERATIONS, 32));
  const [script, e5] = await chrono(() => pbkdf2HmacSha256(PIN, sel, ITERATIONS, 32));
  return { webCrypto, travailleurPrechauffe, deuxTravailleurs, webCryptoDeux, filPrincipal, script, empreintes: [e1, e2, e3, e4, e5, e6] };
}

declare global {
  interface Window {
    bancPbkdf2: { froid: typeof froid; prechauffe: typeof prechauffe };
  }
}

window.bancPbkdf2 = { froid, prechauffe };
document.title = 'banc prêt';

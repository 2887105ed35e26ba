/**
 * The PBKDF2 without Web Crypto timed beside Web Crypto's in the same page (a loopback page, where
 * Web Crypto exists): the runner (pbkdf2-bench.mjs) calls `window.bancPbkdf2.mesurer` step by step,
 * on a freshly loaded page for each figure that must start cold, and reads the processor time the
 * page's process spent around each step.
 */
import { pbkdf2HmacSha256 } from '../../app/crypto/pbkdf2';
import { pbkdf2ArrierePlan, prechaufferPbkdf2 } from '../../app/crypto/pbkdf2-arriere-plan';
import { hacherSecret, hexEnOctets, octetsEnHex } from '../../app/accounts/secret';
import { createSHA256, pbkdf2 as pbkdf2HashWasm } from 'hash-wasm';

const ITERATIONS = 600_000;
/** Loaded as the application loads it (only where no worker runs), so that the build keeps its chunks. */
const wasm = () => import('../../app/crypto/pbkdf2-wasm');
const texte = new TextEncoder();
const PIN = texte.encode('123456');

const enTravailleur = (sel: Uint8Array, secret = PIN) => pbkdf2ArrierePlan({ secret, sel, iterations: ITERATIONS, octets: 32 });

/** Each step gives the PIN's digest (hex); the second secret of a pair is a password. */
const etapes = {
  /** Starts and warms the hashing workers, as the sign-in form does when it shows. */
  prechauffer: () => {
    prechaufferPbkdf2();
    return '';
  },
  webCrypto: (s: string) => hacherSecret('123456', s),
  webCryptoDeux: async (s: string) => (await Promise.all([hacherSecret('123456', s), hacherSecret('mot de passe', s)]))[0],
  /** One digest in a worker: warmed or not depending on what ran before on this page. */
  travailleur: (s: string) => enTravailleur(hexEnOctets(s)),
  deuxTravailleurs: async (s: string) => (await Promise.all([enTravailleur(hexEnOctets(s)), enTravailleur(hexEnOctets(s), texte.encode('mot de passe'))]))[0],
  /** The page's own thread, its code optimised first (not timed: the runner calls `optimiser` before). */
  filPrincipal: async (s: string) => (await wasm()).pbkdf2Rapide(PIN, hexEnOctets(s), ITERATIONS, 32),
  optimiser: async () => {
    await (await wasm()).prechaufferIterations();
    return '';
  },
  script: (s: string) => pbkdf2HmacSha256(PIN, hexEnOctets(s), ITERATIONS, 32),
  /** The library candidate (hash-wasm, its SHA-256 in WebAssembly) on the page's thread, compiled first. */
  hashWasm: (s: string) => pbkdf2HashWasm({ password: PIN, salt: hexEnOctets(s), iterations: ITERATIONS, hashLength: 32, hashFunction: createSHA256(), outputType: 'hex' }),
  optimiserHashWasm: async () => {
    for (let i = 0; i < 3; i++) await pbkdf2HashWasm({ password: PIN, salt: PIN, iterations: 20_000, hashLength: 32, hashFunction: createSHA256(), outputType: 'hex' });
    return '';
  },
};

async function mesurer(etape: keyof typeof etapes, sel_hex: string): Promise<[number, string]> {
  const debut = performance.now();
  const r = await etapes[etape](sel_hex);
  return [performance.now() - debut, typeof r === 'string' ? r : octetsEnHex(r)];
}

declare global {
  interface Window {
    bancPbkdf2: { mesurer: typeof mesurer };
  }
}

window.bancPbkdf2 = { mesurer };
document.title = 'banc prêt';

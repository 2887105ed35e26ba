/**
 * Credential hashing shared by every account (owner and collaborators, desktop and browsers):
 * PBKDF2-HMAC-SHA-256 over the secret's UTF-8 bytes, salted per account, 32 bytes as hex.
 */

import { pbkdf2ArrierePlan, prechaufferPbkdf2 } from '../crypto/pbkdf2-arriere-plan';

export const ITERATIONS_PBKDF2 = 600_000;
const OCTETS_SEL = 16;
const BITS_EMPREINTE = 256;

export function octetsEnHex(octets: Uint8Array): string {
  let hex = '';
  for (const o of octets) hex += o.toString(16).padStart(2, '0');
  return hex;
}

/** Reads hex two characters per byte; anything else is refused rather than silently truncated. */
export function hexEnOctets(hex: string): Uint8Array<ArrayBuffer> {
  if (hex.length % 2 !== 0 || !/^[0-9a-fA-F]*$/.test(hex)) {
    throw new Error('Sel hexadécimal invalide.');
  }
  const octets = new Uint8Array(hex.length / 2);
  for (let i = 0; i < octets.length; i++) octets[i] = parseInt(hex.slice(i * 2, i * 2 + 2), 16);
  return octets;
}

/** A fresh 16-byte salt from the platform's cryptographic generator, as 32 lower-case hex characters. */
export function genererSel(): string {
  return octetsEnHex(crypto.getRandomValues(new Uint8Array(OCTETS_SEL)));
}

/**
 * Gets the hashing ready before a sign-in where it runs in page code (no `crypto.subtle`): call
 * when the form shows, so that the digests at submit run at full speed. Nothing to do elsewhere.
 */
export function prechaufferHachage(): void {
  if (!globalThis.crypto?.subtle) prechaufferPbkdf2();
}

/** PBKDF2 digest of a PIN or password: 64 lower-case hex characters. */
export async function hacherSecret(
  secret: string,
  sel_hex: string,
  iterations: number = ITERATIONS_PBKDF2,
): Promise<string> {
  // Pages reached over plain HTTP from a LAN address have no `crypto.subtle`.
  if (!globalThis.crypto?.subtle) {
    const secretOctets = new TextEncoder().encode(secret);
    const sel = hexEnOctets(sel_hex);
    return octetsEnHex(await pbkdf2ArrierePlan({ secret: secretOctets, sel, iterations, octets: BITS_EMPREINTE / 8 }));
  }
  const cle = await crypto.subtle.importKey('raw', new TextEncoder().encode(secret), 'PBKDF2', false, [
    'deriveBits',
  ]);
  const bits = await crypto.subtle.deriveBits(
    { name: 'PBKDF2', hash: 'SHA-256', salt: hexEnOctets(sel_hex), iterations },
    cle,
    BITS_EMPREINTE,
  );
  return octetsEnHex(new Uint8Array(bits));
}

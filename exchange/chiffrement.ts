import { texteUtf8ParTranches } from './tranches';
import { MESSAGES_ECHANGE } from './messages';

export const ITERATIONS_SAUVEGARDE = 600_000;
export const ALGORITHME = 'AES-256-GCM';
export const KDF = 'PBKDF2-SHA-256';
export const LONGUEUR_MIN_PHRASE = 6;

/** The backup file: key order is the file's order. Bytes are arrays of small integers. */
export interface FichierSauvegarde {
  version: 1;
  algorithme: typeof ALGORITHME;
  kdf: typeof KDF;
  iterations: number;
  sel: number[];
  iv: number[];
  donnees: number[];
}

/** What decryption needs, as checked bytes. */
export interface SauvegardeLue {
  iterations: number;
  sel: Uint8Array;
  iv: Uint8Array;
  donnees: Uint8Array;
}

/** Characters as the user typed them (code points, nothing trimmed). */
export function phraseAssezLongue(phrase: string): boolean {
  return Array.from(phrase).length >= LONGUEUR_MIN_PHRASE;
}

/** PBKDF2-HMAC-SHA-256 over the passphrase's UTF-8 → a non-extractable AES-256-GCM key. */
async function deriverCle(phrase: string, sel: Uint8Array, iterations: number): Promise<CryptoKey> {
  const materiau = await crypto.subtle.importKey('raw', new TextEncoder().encode(phrase), 'PBKDF2', false, ['deriveKey']);
  return crypto.subtle.deriveKey(
    { name: 'PBKDF2', salt: sel as BufferSource, iterations, hash: 'SHA-256' },
    materiau,
    { name: 'AES-GCM', length: 256 },
    false,
    ['encrypt', 'decrypt'],
  );
}

/** Encrypts the compact JSON of the plaintext under a fresh salt and IV. */
export async function chiffrerSauvegarde(
  contenu: unknown,
  phrase: string,
  iterations = ITERATIONS_SAUVEGARDE,
): Promise<FichierSauvegarde> {
  const fichier = await chiffrerClair(new TextEncoder().encode(JSON.stringify(contenu)), phrase, iterations);
  return { ...fichier, donnees: Array.from(fichier.donnees) };
}

/** The same over the plaintext's UTF-8 bytes, the ciphertext left as bytes (a large backup's). */
export async function chiffrerClair(
  clair: Uint8Array,
  phrase: string,
  iterations = ITERATIONS_SAUVEGARDE,
): Promise<Omit<FichierSauvegarde, 'donnees'> & { donnees: Uint8Array }> {
  if (!phraseAssezLongue(phrase)) throw new Error(MESSAGES_ECHANGE.phraseSauvegardeTropCourte);
  const sel = crypto.getRandomValues(new Uint8Array(16));
  const iv = crypto.getRandomValues(new Uint8Array(12));
  const cle = await deriverCle(phrase, sel, iterations);
  const chiffre = new Uint8Array(await crypto.subtle.encrypt({ name: 'AES-GCM', iv }, cle, clair as BufferSource));
  return {
    version: 1,
    algorithme: ALGORITHME,
    kdf: KDF,
    iterations,
    sel: Array.from(sel),
    iv: Array.from(iv),
    donnees: chiffre,
  };
}

/**
 * Decrypts checked bytes and parses the plaintext. Fails on a wrong passphrase or altered data
 * (the tag does not verify), on bytes that are not UTF-8 and on text that is not JSON.
 */
export async function dechiffrerSauvegarde(sauvegarde: SauvegardeLue, phrase: string): Promise<unknown> {
  const cle = await deriverCle(phrase, sauvegarde.sel, sauvegarde.iterations);
  const clair = await crypto.subtle.decrypt(
    { name: 'AES-GCM', iv: sauvegarde.iv as BufferSource },
    cle,
    sauvegarde.donnees as BufferSource,
  );
  return JSON.parse(await texteUtf8ParTranches(new Uint8Array(clair)));
}

/** The file's text: indented by two spaces, every byte on its own line. */
export function texteSauvegarde(fichier: FichierSauvegarde): string {
  return JSON.stringify(fichier, null, 2);
}

export function nomFichierSauvegarde(instantMs: number): string {
  return `frl-sauvegarde-${instantMs}.zelvar.json`;
}


import { APPLICATION } from '../app/definitions';
import { TABLES_MODULES } from '../app/definitions/modules';
import { ALGORITHME, ITERATIONS_SAUVEGARDE, KDF, type SauvegardeLue } from './chiffrement';
import { analyserTexteSauvegarde } from './lectureSauvegarde';
import { MESSAGES_ECHANGE } from './messages';

/** Above this, the key derivation would run for minutes with no way to cancel it. */
export const ITERATIONS_MAX = 10_000_000;

export type Verification<T> = { ok: true; valeur: T } | { ok: false; message: string };

const refus = (message: string): { ok: false; message: string } => ({ ok: false, message });

export function estObjet(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

/** A whole number above 1 in a format-version key: written by a newer release of the application. */
export function versionPlusRecente(v: unknown): boolean {
  return typeof v === 'number' && Number.isInteger(v) && v > 1;
}

/** An array of exactly (or at least) n integers 0–255 (or bytes read already), as bytes. */
function octets(v: unknown, longueur: number, auMoins = false): Uint8Array | null {
  if (!Array.isArray(v) && !(v instanceof Uint8Array)) return null;
  if (auMoins ? v.length < longueur : v.length !== longueur) return null;
  if (v instanceof Uint8Array) return v;
  const resultat = new Uint8Array(v.length);
  for (let i = 0; i < v.length; i++) {
    const o: unknown = v[i];
    if (typeof o !== 'number' || !Number.isInteger(o) || o < 0 || o > 255) return null;
    resultat[i] = o;
  }
  return resultat;
}

/**
 * Parses and checks a backup file before any key is derived: an unknown format, an absurd
 * iteration count or malformed bytes are refused at once.
 */
export function lireFichierSauvegarde(texte: string): Verification<SauvegardeLue> {
  let brut: unknown;
  try {
    brut = JSON.parse(texte);
  } catch {
    return refus(MESSAGES_ECHANGE.sauvegardeInvalide);
  }
  return verifierFichierSauvegarde(brut);
}

/** The same, reading the long `donnees` array in slices (see `analyserTexteSauvegarde`). */
export async function lireFichierSauvegardeParTranches(texte: string): Promise<Verification<SauvegardeLue>> {
  const brut = await analyserTexteSauvegarde(texte);
  return brut === undefined ? refus(MESSAGES_ECHANGE.sauvegardeInvalide) : verifierFichierSauvegarde(brut);
}

function verifierFichierSauvegarde(brut: unknown): Verification<SauvegardeLue> {
  if (!estObjet(brut)) return refus(MESSAGES_ECHANGE.sauvegardeInvalide);
  if (brut.version !== undefined && brut.version !== 1) {
    return refus(versionPlusRecente(brut.version) ? MESSAGES_ECHANGE.sauvegardeTropRecente : MESSAGES_ECHANGE.sauvegardeInvalide);
  }
  if (brut.algorithme !== undefined && brut.algorithme !== ALGORITHME) return refus(MESSAGES_ECHANGE.sauvegardeInvalide);
  if (brut.kdf !== undefined && brut.kdf !== KDF) return refus(MESSAGES_ECHANGE.sauvegardeInvalide);
  const iterations = brut.iterations ?? ITERATIONS_SAUVEGARDE;
  if (typeof iterations !== 'number' || !Number.isInteger(iterations) || iterations < 1 || iterations > ITERATIONS_MAX) {
    return refus(MESSAGES_ECHANGE.sauvegardeInvalide);
  }
  const sel = octets(brut.sel, 16);
  const iv = octets(brut.iv, 12);
  // At least one byte of ciphertext and the 16-byte tag.
  const donnees = sel && iv ? octets(brut.donnees, 17, true) : null;
  if (!sel || !iv || !donnees) return refus(MESSAGES_ECHANGE.sauvegardeInvalide);
  return { ok: true, valeur: { iterations, sel, iv, donnees } };
}

/** A record that can be stored: an object with a non-empty text `id`. */
export function estFicheIdentifiee(v: unknown): boolean {
  return estObjet(v) && typeof v.id === 'string' && v.id !== '';
}

/**
 * The decrypted plaintext must be this application's backup: an object naming no other
 * application, with at least one module array or a profile, every record identified.
 */
export function verifierContenuSauvegarde(contenu: unknown): contenu is Record<string, unknown> {
  if (!estObjet(contenu)) return false;
  if (contenu.application !== undefined && contenu.application !== APPLICATION.identifiantPaquet) return false;
  let tables = 0;
  for (const table of TABLES_MODULES) {
    const lignes = contenu[table];
    if (!Array.isArray(lignes)) continue;
    if (!lignes.every(estFicheIdentifiee)) return false;
    tables++;
  }
  return tables > 0 || estObjet(contenu.structure);
}

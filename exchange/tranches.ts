import { ceder } from '../app/plateforme/ceder';
import type { FichierSauvegarde } from './chiffrement';

/** Bytes of `donnees` written between two looks at the clock. */
const BLOC_OCTETS = 32_768;
const BUDGET_TRANCHE_MS = 25;
/** Characters encoded into one Blob at a time. */
const CARACTERES_PAR_BLOB = 256 * 1024;
/** Bytes decoded at a time (some 10 ms of work on a quiet machine). */
const OCTETS_PAR_DECODAGE = 256 * 1024;
const VIRGULE = 0x2c;
const SAUT = 0x0a;
const ESPACE = 0x20;
const ZERO = 0x30;

/**
 * The backup file, exactly the UTF-8 of `texteSauvegarde`, written straight into bytes in slices
 * so that no single task holds the page for long: a 10 000-record backup is some 60 MB. Every
 * byte of `donnees` is the engine's indented form of one array element (",\n    12").
 */
export async function octetsSauvegardeParTranches(
  fichier: Omit<FichierSauvegarde, 'donnees'> & { donnees: ArrayLike<number> },
): Promise<Uint8Array> {
  const encodeur = new TextEncoder();
  const entete = JSON.stringify({ ...fichier, donnees: [] }, null, 2);
  const fin = '[]\n}';
  const octets = fichier.donnees;
  if (octets.length === 0 || !entete.endsWith(fin)) {
    return encodeur.encode(JSON.stringify({ ...fichier, donnees: Array.from(octets) }, null, 2));
  }
  const debut = encodeur.encode(`${entete.slice(0, -fin.length)}[`);
  const queue = encodeur.encode('\n  ]\n}');
  // The allocation of tens of megabytes, and each slice after it, in tasks of their own.
  await ceder();
  // At most ",\n    255" per byte.
  const sortie = new Uint8Array(debut.length + octets.length * 9 + queue.length);
  sortie.set(debut);
  let p = debut.length;
  let debutTranche = -Infinity;
  for (let bloc = 0; bloc < octets.length; bloc += BLOC_OCTETS) {
    if (performance.now() - debutTranche > BUDGET_TRANCHE_MS) {
      await ceder();
      debutTranche = performance.now();
    }
    const bout = Math.min(octets.length, bloc + BLOC_OCTETS);
    for (let i = bloc; i < bout; i++) {
      if (i > 0) sortie[p++] = VIRGULE;
      sortie[p++] = SAUT;
      sortie[p++] = ESPACE;
      sortie[p++] = ESPACE;
      sortie[p++] = ESPACE;
      sortie[p++] = ESPACE;
      const v = octets[i]!;
      if (v >= 100) sortie[p++] = ZERO + Math.floor(v / 100);
      if (v >= 10) sortie[p++] = ZERO + (Math.floor(v / 10) % 10);
      sortie[p++] = ZERO + (v % 10);
    }
  }
  sortie.set(queue, p);
  return sortie.subarray(0, p + queue.length);
}

/** A plain array or object, laid out here; anything else (a Date, a toJSON) goes to the engine whole. */
function estSimple(v: unknown): v is Record<string, unknown> | unknown[] {
  if (typeof v !== 'object' || v === null || typeof (v as { toJSON?: unknown }).toJSON === 'function') return false;
  if (Array.isArray(v)) return true;
  const proto = Object.getPrototypeOf(v);
  return proto === Object.prototype || proto === null;
}

/**
 * `JSON.stringify(valeur, null, espaces)` (2: indented, 0: compact) as a list of text parts, made
 * with pauses: objects and arrays are laid out here, and each array element is handed to the
 * engine alone, re-indented to its depth (JSON text holds no raw line feed inside strings, so that
 * is exact). For a sync package or a backup's plaintext of thousands of records, where the whole
 * text in one call would hold the page for a long while.
 */
export async function jsonParTranches(valeur: unknown, espaces: 0 | 2 = 2): Promise<string[]> {
  const parties: string[] = [];
  let dernierePause = performance.now();
  const pas = ' '.repeat(espaces);
  const saut = espaces ? '\n' : '';
  const deuxPoints = espaces ? ': ' : ':';
  const peutEtreEcrit = (v: unknown) => v !== undefined && typeof v !== 'function' && typeof v !== 'symbol';
  const entier = (v: unknown, retrait: string): string | undefined => {
    const texte = JSON.stringify(v, null, espaces) as string | undefined;
    return texte === undefined || retrait === '' ? texte : texte.replace(/\n/g, `\n${retrait}`);
  };
  const ecrire = async (v: unknown, retrait: string): Promise<void> => {
    const interieur = `${retrait}${pas}`;
    if (!estSimple(v)) return void parties.push(entier(v, retrait) ?? 'null');
    if (Array.isArray(v)) {
      if (v.length === 0) return void parties.push('[]');
      parties.push('[');
      for (let i = 0; i < v.length; i++) {
        parties.push(`${i > 0 ? ',' : ''}${saut}${interieur}`, entier(v[i], interieur) ?? 'null');
        if (performance.now() - dernierePause > BUDGET_TRANCHE_MS) {
          await ceder();
          dernierePause = performance.now();
        }
      }
      return void parties.push(`${saut}${retrait}]`);
    }
    const cles = Object.keys(v).filter((c) => peutEtreEcrit(v[c]));
    if (cles.length === 0) return void parties.push('{}');
    parties.push('{');
    for (let i = 0; i < cles.length; i++) {
      const c = cles[i]!;
      parties.push(`${i > 0 ? ',' : ''}${saut}${interieur}${JSON.stringify(c)}${deuxPoints}`);
      await ecrire(v[c], interieur);
    }
    parties.push(`${saut}${retrait}}`);
  };
  if (!peutEtreEcrit(valeur)) return [];
  await ecrire(valeur, '');
  return parties;
}

/**
 * Text parts as one Blob (UTF-8), encoded a few hundred kilobytes at a time with pauses: a Blob
 * made over the whole list at once encodes and copies megabytes in one task. The Blob of Blobs
 * costs no further copy.
 */
export async function blobParTranches(parties: readonly string[], type = ''): Promise<Blob> {
  const morceaux: Blob[] = [];
  let debutTranche = performance.now();
  let premier = 0;
  let caracteres = 0;
  for (let i = 0; i < parties.length; i++) {
    caracteres += parties[i]!.length;
    if (caracteres < CARACTERES_PAR_BLOB && i < parties.length - 1) continue;
    morceaux.push(new Blob(parties.slice(premier, i + 1)));
    premier = i + 1;
    caracteres = 0;
    if (performance.now() - debutTranche > BUDGET_TRANCHE_MS) {
      await ceder();
      debutTranche = performance.now();
    }
  }
  return new Blob(morceaux, { type });
}

/**
 * Strict UTF-8 decoding a quarter megabyte at a time with pauses (a character cut between two
 * slices is carried over by the decoder). Throws, like a fatal TextDecoder, on bytes that are not
 * UTF-8.
 */
export async function texteUtf8ParTranches(octets: Uint8Array): Promise<string> {
  const decodeur = new TextDecoder('utf-8', { fatal: true });
  const parties: string[] = [];
  for (let debut = 0; debut < octets.length; debut += OCTETS_PAR_DECODAGE) {
    if (debut > 0) await ceder();
    parties.push(decodeur.decode(octets.subarray(debut, debut + OCTETS_PAR_DECODAGE), { stream: true }));
  }
  parties.push(decodeur.decode());
  return parties.join('');
}

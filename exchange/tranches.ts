import { octetsVersBase64 } from '../app/hote/hote';
import type { FichierSauvegarde } from './chiffrement';

/** Lets the page draw and answer between slices of a long computation (not throttled like timers). */
export function ceder(): Promise<void> {
  return new Promise((ok) => {
    const canal = new MessageChannel();
    canal.port1.onmessage = () => {
      canal.port1.close();
      ok();
    };
    canal.port2.postMessage(null);
  });
}

const TRANCHE_OCTETS = 400_000;
const TRANCHE_TEXTE = 999_999; // a multiple of 3: ASCII slices then leave no bytes over
const ASCII = /^[\x00-\x7f]*$/;

/**
 * The backup file's text, exactly `texteSauvegarde`, built in slices so that no single task holds
 * the page for long: a 10 000-record backup is some 60 MB of text. Each slice of bytes is the
 * engine's own indented form ("[\n    12,\n    7\n]") without its brackets.
 */
export async function texteSauvegardeParTranches(fichier: FichierSauvegarde): Promise<string> {
  const entete = JSON.stringify({ ...fichier, donnees: [] }, null, 2);
  const fin = '[]\n}';
  const octets = fichier.donnees;
  if (octets.length === 0 || !entete.endsWith(fin)) return JSON.stringify(fichier, null, 2);
  const tranches: string[] = [];
  for (let debut = 0; debut < octets.length; debut += TRANCHE_OCTETS) {
    tranches.push(JSON.stringify(octets.slice(debut, debut + TRANCHE_OCTETS), null, 4).slice(2, -2));
    await ceder();
  }
  return `${entete.slice(0, -fin.length)}[\n${tranches.join(',\n')}\n  ]\n}`;
}

/**
 * UTF-8 text to standard Base64 in slices, yielding between them. Bytes left over from a slice
 * (not a multiple of 3) start the next one, so the slices join into the Base64 of the whole.
 */
export async function base64ParTranches(texte: string): Promise<string> {
  const encodeur = new TextEncoder();
  const morceaux: string[] = [];
  let reste = new Uint8Array(0);
  for (let debut = 0; debut < texte.length; ) {
    let fin = Math.min(texte.length, debut + TRANCHE_TEXTE);
    // Never split a surrogate pair between two slices.
    const code = texte.charCodeAt(fin - 1);
    if (fin < texte.length && code >= 0xd800 && code <= 0xdbff) fin--;
    const tranche = texte.slice(debut, fin);
    const derniere = fin >= texte.length;
    if (reste.length === 0 && ASCII.test(tranche)) {
      // ASCII is its own UTF-8: btoa takes it directly, many times faster than going through bytes.
      const entier = tranche.length - (derniere ? 0 : tranche.length % 3);
      morceaux.push(btoa(tranche.slice(0, entier)));
      reste = encodeur.encode(tranche.slice(entier));
      debut = fin;
      await ceder();
      continue;
    }
    const encodes = encodeur.encode(tranche);
    const octets = new Uint8Array(reste.length + encodes.length);
    octets.set(reste);
    octets.set(encodes, reste.length);
    const entier = octets.length - (derniere ? 0 : octets.length % 3);
    morceaux.push(octetsVersBase64(octets.subarray(0, entier)));
    reste = octets.slice(entier);
    debut = fin;
    await ceder();
  }
  return morceaux.join('');
}

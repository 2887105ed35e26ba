import { ceder } from '../app/plateforme/ceder';

/** Characters read between two looks at the clock. */
const BLOC_CARACTERES = 262_144;
const BUDGET_TRANCHE_MS = 25;
const CLE_DONNEES = '"donnees"';
const ZERO = 0x30;
const NEUF = 0x39;

function estEspaceJson(c: number): boolean {
  return c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09;
}

/**
 * Reads `[` 12, 7, … `]` `}` at the end of the text from `debut` (just after the bracket) as
 * bytes, with pauses. Null as soon as anything else shows up (a sign, a fraction, an exponent, a
 * leading zero, a value above 255, more text after the object): the caller then parses the whole
 * text the ordinary way, so the result never differs from JSON.parse's.
 */
async function lireOctetsFinals(texte: string, debut: number): Promise<Uint8Array | null> {
  const octets = new Uint8Array(Math.floor((texte.length - debut) / 2) + 1);
  let n = 0;
  let i = debut;
  let attendValeur = true; // after `[` or `,`
  let premier = true;
  let debutTranche = performance.now();
  for (let pause = debut + BLOC_CARACTERES; ; pause += BLOC_CARACTERES) {
    const bout = Math.min(texte.length, pause);
    while (i < bout) {
      const c = texte.charCodeAt(i);
      if (estEspaceJson(c)) {
        i++;
      } else if (attendValeur && c >= ZERO && c <= NEUF) {
        let v = c - ZERO;
        i++;
        if (v !== 0) {
          for (let d = texte.charCodeAt(i); d >= ZERO && d <= NEUF; d = texte.charCodeAt(++i)) {
            v = v * 10 + d - ZERO;
            if (v > 255) return null;
          }
        } else {
          const d = texte.charCodeAt(i);
          if (d >= ZERO && d <= NEUF) return null;
        }
        octets[n++] = v;
        attendValeur = false;
        premier = false;
      } else if (!attendValeur && c === 0x2c) {
        attendValeur = true;
        i++;
      } else if (c === 0x5d && (!attendValeur || premier)) {
        // The array's end must also be the object's and the text's.
        let j = i + 1;
        while (j < texte.length && estEspaceJson(texte.charCodeAt(j))) j++;
        if (texte.charCodeAt(j) !== 0x7d) return null;
        j++;
        while (j < texte.length && estEspaceJson(texte.charCodeAt(j))) j++;
        return j === texte.length ? octets.subarray(0, n) : null;
      } else {
        return null;
      }
    }
    if (i >= texte.length) return null;
    if (performance.now() - debutTranche > BUDGET_TRANCHE_MS) {
      await ceder();
      debutTranche = performance.now();
    }
  }
}

/**
 * JSON.parse of a backup file's text, made without one long task: the file is tens of megabytes,
 * nearly all of it the `donnees` array, one small integer per line. When that array is the
 * object's last key it is read here as bytes in slices and the rest goes to the engine; any other
 * shape is parsed whole. `donnees` then comes back as a Uint8Array. Undefined when the text is
 * not JSON.
 */
export async function analyserTexteSauvegarde(texte: string): Promise<unknown> {
  // The key comes before tens of megabytes of digits: look for it from the start first. Another
  // occurrence before the real key leaves the bytes short of the end, and the last one is tried.
  const premiere = texte.indexOf(CLE_DONNEES);
  const lu = premiere >= 0 ? await lireAPartirDe(texte, premiere) : undefined;
  if (lu !== undefined) return lu;
  const derniere = texte.lastIndexOf(CLE_DONNEES);
  const luFin = derniere > premiere ? await lireAPartirDe(texte, derniere) : undefined;
  if (luFin !== undefined) return luFin;
  try {
    return JSON.parse(texte) as unknown;
  } catch {
    return undefined;
  }
}

/**
 * The object whose `donnees` key starts at `cle`, its array read as bytes up to the end of the
 * text; undefined when the text has another shape there.
 */
async function lireAPartirDe(texte: string, cle: number): Promise<Record<string, unknown> | undefined> {
  let i = cle + CLE_DONNEES.length;
  while (i < texte.length && estEspaceJson(texte.charCodeAt(i))) i++;
  if (texte.charCodeAt(i) !== 0x3a) return undefined;
  i++;
  while (i < texte.length && estEspaceJson(texte.charCodeAt(i))) i++;
  if (texte.charCodeAt(i) !== 0x5b) return undefined;
  const donnees = await lireOctetsFinals(texte, i + 1);
  if (!donnees) return undefined;
  try {
    const tete: unknown = JSON.parse(`${texte.slice(0, i)}[]}`);
    if (typeof tete === 'object' && tete !== null && !Array.isArray(tete)) {
      // Only digits follow the key read here, so it is the text's last and wins over an earlier
      // one as in JSON.parse.
      return { ...(tete as Record<string, unknown>), donnees };
    }
  } catch {
    // Not JSON before the array: the whole text goes to the ordinary parse.
  }
  return undefined;
}

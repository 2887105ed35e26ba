import type { Fiche } from '../types';

const ACCENTS = /[\u0300-\u036f]/g;

const NON_ASCII = /[^\x00-\x7f]/;

/** Accent- and case-insensitive form of a text, without trimming (used for record texts). */
function replier(texte: string): string {
  // Most stored values (identifiers, timestamps, codes, numbers) are plain ASCII: no decomposition needed.
  if (!NON_ASCII.test(texte)) return texte.toLowerCase();
  return texte.normalize('NFD').replace(ACCENTS, '').toLowerCase();
}

/** Normalised search text: accents removed, lower case, trimmed. */
export function normaliserRecherche(texte: string): string {
  return replier(texte).trim();
}

// Records are immutable once loaded (every change reloads them), so the folded text of each
// record is computed once: a keystroke over 10 000 records then costs only the substring tests.
const textesFiches = new WeakMap<Fiche, string>();

/** Every stored value of the record (envelope included) as text, joined by spaces, folded. */
export function texteRecherche(fiche: Fiche): string {
  let texte = textesFiches.get(fiche);
  if (texte === undefined) {
    // Folding each value rather than the joined text gives the same result (spaces and ASCII
    // are unchanged by folding) and lets the ASCII values skip the decomposition.
    texte = Object.values(fiche)
      .map((v) => (v === null || v === undefined ? '' : replier(String(v))))
      .join(' ');
    textesFiches.set(fiche, texte);
  }
  return texte;
}

/**
 * Prepares the search texts of freshly loaded records in small slices between frames, so that
 * the first keystroke over a long list does not pay for all of them. Returns a cancel function.
 */
export function preparerRecherche(fiches: readonly Fiche[], tranche = 500): () => void {
  let i = 0;
  let minuterie: ReturnType<typeof setTimeout> | undefined;
  const avancer = () => {
    const fin = Math.min(fiches.length, i + tranche);
    for (; i < fin; i++) texteRecherche(fiches[i]);
    if (i < fiches.length) minuterie = setTimeout(avancer, 0);
  };
  minuterie = setTimeout(avancer, 0);
  return () => clearTimeout(minuterie);
}

export const FILTRE_TOUS = 'TOUS';

/**
 * The shown records before sorting: the status filter (exact text) then the search.
 * `cleStatut` is the key of the module's status field, or undefined when it has none.
 */
export function filtrerFiches(
  fiches: readonly Fiche[],
  recherche: string,
  filtreStatut: string,
  cleStatut: string | undefined,
): Fiche[] {
  const requete = normaliserRecherche(recherche);
  const filtrer = cleStatut !== undefined && filtreStatut !== FILTRE_TOUS;
  return fiches.filter(
    (f) =>
      (!filtrer || f[cleStatut] === filtreStatut) &&
      (requete === '' || texteRecherche(f).includes(requete)),
  );
}

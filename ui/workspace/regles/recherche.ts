import type { Fiche } from '../types';

const ACCENTS = /[\u0300-\u036f]/g;

/** Accent- and case-insensitive form of a text, without trimming (used for record texts). */
function replier(texte: string): string {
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
    texte = replier(
      Object.values(fiche)
        .map((v) => (v === null || v === undefined ? '' : String(v)))
        .join(' '),
    );
    textesFiches.set(fiche, texte);
  }
  return texte;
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

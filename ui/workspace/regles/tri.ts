import { champDe, type Fiche, type ModuleEspace, type SensTri } from '../types';
import { cleTriDate, estArgentAffichage } from '../../../app/format';
import { nombre } from '../../../app/definitions';

// Made at the first sort by text, not at start-up: the first collator of a page loads the locale data.
let collation: Intl.Collator | null = null;
const collateur = (): Intl.Collator => (collation ??= new Intl.Collator('fr'));

type Genre = 'nombre' | 'date' | 'texte';

function genreColonne(module: Pick<ModuleEspace, 'champs'>, cle: string): Genre {
  const champ = champDe(module, cle);
  if (!champ) return 'texte';
  // A computed field is always a number, whether or not it is shown as money.
  if (estArgentAffichage(champ) || champ.type === 'entier' || champ.type === 'decimal' || champ.type === 'calcule') return 'nombre';
  if (champ.type === 'date') return 'date';
  return 'texte';
}

function texte(v: unknown): string {
  return v === null || v === undefined ? '' : String(v);
}

/**
 * Sorts by the column's type: numbers (money and whole/decimal), dates through their sort key,
 * French collation otherwise. Without a column the load order stays; equal values keep it too.
 */
export function trierFiches(
  fiches: readonly Fiche[],
  module: Pick<ModuleEspace, 'champs'>,
  colonne: string | null,
  sens: SensTri,
): Fiche[] {
  if (!colonne) return fiches.slice();
  const facteur = sens === 'asc' ? 1 : -1;
  const genre = genreColonne(module, colonne);
  // Keys are computed once per record rather than once per comparison.
  const indices = fiches.map((_, i) => i);
  if (genre === 'nombre') {
    // A value that is not a number would break the order's consistency; it sorts as 0 like an empty one.
    const cles = fiches.map((f) => nombre(f[colonne]));
    indices.sort((a, b) => (cles[a] - cles[b]) * facteur || a - b);
  } else {
    const cles = fiches.map((f) => (genre === 'date' ? cleTriDate(f[colonne]) : texte(f[colonne])));
    const comparer =
      genre === 'date'
        ? (x: string, y: string) => (x < y ? -1 : x > y ? 1 : 0)
        : collateur().compare;
    indices.sort((a, b) => comparer(cles[a], cles[b]) * facteur || a - b);
  }
  return indices.map((i) => fiches[i]);
}

/** Header activation: the current column reverses its direction, another column starts ascending. */
export function basculerTri(
  actuel: { colonne: string | null; sens: SensTri },
  cle: string,
): { colonne: string; sens: SensTri } {
  if (actuel.colonne === cle) return { colonne: cle, sens: actuel.sens === 'asc' ? 'desc' : 'asc' };
  return { colonne: cle, sens: 'asc' };
}

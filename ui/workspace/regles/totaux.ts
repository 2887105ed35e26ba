import { nombre } from '../../../app/definitions';
import type { Fiche, ModuleEspace } from '../types';
import { colonneArgentCompacte } from './colonnesCompactes';

/**
 * Totals row of the compact table: column key → sum over the shown records, for the money
 * columns (compact rule) only; null when no row is due (nothing shown, or no money column).
 */
export function totauxCompacts(
  fiches: readonly Fiche[],
  module: Pick<ModuleEspace, 'champs'>,
  colonnes: readonly string[],
): Map<string, number> | null {
  const argent = colonnes.filter((k) => colonneArgentCompacte(module, k));
  if (fiches.length === 0 || argent.length === 0) return null;
  const totaux = new Map<string, number>();
  for (const cle of argent) {
    let somme = 0;
    for (const f of fiches) {
      somme += nombre(f[cle]);
    }
    totaux.set(cle, Math.round(somme * 100) / 100);
  }
  return totaux;
}

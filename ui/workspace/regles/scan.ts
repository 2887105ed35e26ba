/**
 * A code read by a barcode scanner (typed quickly, then Enter) matched against the records: the
 * record whose first field, the module's code, is exactly that code. Case and surrounding spaces do
 * not count (a scanner in the wrong keyboard layout may change case); anything else must match.
 */
import type { Fiche } from '../types';

const plier = (v: unknown) => (v === null || v === undefined ? '' : String(v).trim().toUpperCase());

export type IssueScan = { genre: 'unique'; fiche: Fiche } | { genre: 'plusieurs'; fiches: Fiche[] } | { genre: 'aucune' };

export function chercherCode(code: string, fiches: readonly Fiche[], cleCode: string): IssueScan {
  const cherche = plier(code);
  if (cherche === '') return { genre: 'aucune' };
  const trouvees = fiches.filter((f) => plier(f[cleCode]) === cherche);
  if (trouvees.length === 1) return { genre: 'unique', fiche: trouvees[0]! };
  return trouvees.length > 1 ? { genre: 'plusieurs', fiches: trouvees } : { genre: 'aucune' };
}

export const messageCodeInconnu = (code: string) => `Code inconnu : ${code.trim()}`;

/**
 * The document's one payment allocated to its lines in order: each line up to its total, the last
 * one taking any excess, so the lines' remainders sum to max(0, total − paid).
 */
export function repartirPaiement(totaux: readonly number[], paye: number): number[] {
  let reste = Number.isFinite(paye) && paye > 0 ? paye : 0;
  return totaux.map((total, i) => {
    if (i === totaux.length - 1) return reste;
    const part = Math.min(reste, Math.max(0, Number.isFinite(total) ? total : 0));
    reste -= part;
    return part;
  });
}

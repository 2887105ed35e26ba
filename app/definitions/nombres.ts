// Decimal notation only: an optional sign, digits, an optional "." and fraction. What Number()
// would also take ("0x10", "1e3", "Infinity", "0b1") is not a number a user typed.
const DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)$/;

/**
 * Numbers inside formulas: a missing, empty or non-numeric value counts as 0,
 * so that a half-filled form still shows sensible computed values.
 */
export function nombre(valeur: unknown): number {
  if (typeof valeur === 'number') return Number.isFinite(valeur) ? valeur : 0;
  if (typeof valeur === 'string') {
    const texte = valeur.trim();
    if (!DECIMAL.test(texte)) return 0;
    const n = Number(texte);
    return Number.isFinite(n) ? n : 0;
  }
  return 0;
}

/** Products and differences are clamped at 0: an overpayment leaves nothing due, never a credit. */
export function positif(n: number): number {
  return n > 0 ? n : 0;
}

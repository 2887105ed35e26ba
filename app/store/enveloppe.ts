/**
 * A stored `version_enregistrement` as a whole number ≥ 1: a number, or such a number written in
 * decimal digits (a record that went through text, e.g. a CSV or an older package, keeps its
 * version). Anything else counts as absent.
 */
export function versionEnregistrement(valeur: unknown): number | undefined {
  let n: number;
  if (typeof valeur === 'number') n = valeur;
  else if (typeof valeur === 'string' && /^\s*\d+\s*$/.test(valeur)) n = Number(valeur);
  else return undefined;
  return Number.isSafeInteger(n) && n >= 1 ? n : undefined;
}

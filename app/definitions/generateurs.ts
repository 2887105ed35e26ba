/** The two `auto` generators: proposals only, the user may edit them and nothing checks uniqueness. */

function deuxChiffres(n: number): string {
  return String(n).padStart(2, '0');
}

/** "PREFIX-YYYY-NNNN": local year, then the last four digits of the epoch milliseconds. */
export function numerotationCode(prefixe: string): () => string {
  return () => {
    const maintenant = Date.now();
    const annee = new Date(maintenant).getFullYear();
    const quatre = String(maintenant % 10000).padStart(4, '0');
    return `${prefixe}-${annee}-${quatre}`;
  };
}

/** Today's local date (or the given instant's) as "JJ/MM/AAAA". */
export function aujourdhui(d: Date = new Date()): string {
  return `${deuxChiffres(d.getDate())}/${deuxChiffres(d.getMonth() + 1)}/${d.getFullYear()}`;
}

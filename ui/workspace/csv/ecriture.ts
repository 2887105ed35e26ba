import type { Fiche, ModuleEspace } from '../types';

export const SEPARATEUR_EXPORT = ';';
export const FIN_DE_LIGNE = '\r\n';
export const BOM = '\uFEFF';
export const TYPE_CSV = 'text/csv;charset=utf-8';

// A spreadsheet would run a text cell beginning with one of these as a formula; an apostrophe
// in front makes it show as text. Apostrophes already in front are counted so that the import
// can remove exactly the one added here.
const FORMULE = /^'*[=+\-@\t\r]/;

function texteCellule(valeur: unknown): string {
  if (valeur === null || valeur === undefined) return '';
  if (typeof valeur === 'number') return String(valeur);
  const texte = String(valeur);
  return typeof valeur === 'string' && FORMULE.test(texte) ? `'${texte}` : texte;
}

/** One CSV cell: quoted when it holds ";", a double quote, CR or LF, with quotes doubled. */
export function celluleCsv(valeur: unknown): string {
  const texte = texteCellule(valeur);
  return /[;"\r\n]/.test(texte) ? `"${texte.replace(/"/g, '""')}"` : texte;
}

/** The whole file: BOM, labels line, one line per record in the given order, CR LF between lines. */
export function construireCsv(module: Pick<ModuleEspace, 'champs'>, fiches: readonly Fiche[]): string {
  const lignes = [module.champs.map((c) => celluleCsv(c.libelle)).join(SEPARATEUR_EXPORT)];
  for (const f of fiches) lignes.push(module.champs.map((c) => celluleCsv(f[c.cle])).join(SEPARATEUR_EXPORT));
  return BOM + lignes.join(FIN_DE_LIGNE);
}

/** "{module id}-{JJ-MM-AAAA}.csv" with today's date. */
export function nomFichierCsv(moduleId: string, aujourdhui: string): string {
  return `${moduleId}-${aujourdhui.replace(/\//g, '-')}.csv`;
}

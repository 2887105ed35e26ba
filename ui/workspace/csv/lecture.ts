/** Reading of CSV text: logical lines (quoted line breaks kept) and the cells of one line. */

export class ErreurCsv extends Error {}

/**
 * Splits the text into lines at LF (a CR before it dropped), except inside a quoted cell, so that
 * a value holding a line break, as the export writes it, stays in its record. Blank lines are
 * dropped. A quote left open at the end means the file is malformed.
 */
export function decouperLignes(texte: string): string[] {
  const lignes: string[] = [];
  let debut = 0;
  let guillemets = false;
  for (let i = 0; i < texte.length; i++) {
    const c = texte.charCodeAt(i);
    if (c === 34) guillemets = !guillemets;
    else if (c === 10 && !guillemets) {
      const fin = i > debut && texte.charCodeAt(i - 1) === 13 ? i - 1 : i;
      lignes.push(texte.slice(debut, fin));
      debut = i + 1;
    }
  }
  if (guillemets) throw new ErreurCsv('guillemet non refermé');
  lignes.push(texte.slice(debut));
  return lignes.filter((l) => l.trim() !== '');
}

/** Separator of the file: ";" when the header line holds one, else ",". */
export function separateurDe(entete: string): string {
  return entete.includes(';') ? ';' : ',';
}

/**
 * Cells of one line: a double quote opens a quoted part (also mid-cell), two quotes inside give
 * one, a single one closes it; the separator outside quotes ends the cell. Cells are trimmed.
 */
export function parserLigneCsv(ligne: string, separateur: string): string[] {
  const cellules: string[] = [];
  let courante = '';
  let guillemets = false;
  for (let i = 0; i < ligne.length; i++) {
    const c = ligne[i];
    if (guillemets) {
      if (c === '"') {
        if (ligne[i + 1] === '"') {
          courante += '"';
          i++;
        } else guillemets = false;
      } else courante += c;
    } else if (c === '"') guillemets = true;
    else if (c === separateur) {
      cellules.push(courante.trim());
      courante = '';
    } else courante += c;
  }
  cellules.push(courante.trim());
  return cellules;
}

/** Number of an imported money or number cell: spaces removed, first comma as point, else 0. */
export function lireNombreImport(cellule: string): number {
  const n = Number(cellule.replace(/\s/g, '').replace(',', '.'));
  return Number.isFinite(n) ? n : 0;
}

/** Removes the apostrophe the export puts in front of a text a spreadsheet would take as a formula. */
export function retirerProtectionFormule(cellule: string): string {
  return /^'+[=+\-@\t\r]/.test(cellule) ? cellule.slice(1) : cellule;
}

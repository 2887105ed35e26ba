/** Reading of CSV text: logical lines (quoted line breaks kept) and the cells of one line. */

export class ErreurCsv extends Error {}

const GUILLEMET = 34;
const LF = 10;
const CR = 13;
const estBlanc = (c: number) => c === 32 || c === 9;

/**
 * The one walk over CSV text, shared by line splitting and cell parsing. A double quote opens a
 * quoted part only at the start of a cell (after leading white space), as spreadsheets read it;
 * anywhere else it is a plain character, so an inch mark (Tuyau PVC 1/2") stays in its cell.
 * Inside a quoted part two quotes give one and a single one closes it; only there may the
 * separator or a line break be part of the cell (with `parLignes` off, the text is one line and a
 * line break is a plain character). Calls `cellule` at every end of cell with whether it also ends
 * the line, and returns whether a quoted part was left open.
 */
function parcourir(
  texte: string,
  separateur: string,
  parLignes: boolean,
  cellule: (valeur: string, finLigne: boolean, position: number) => void,
): boolean {
  const sep = separateur.charCodeAt(0);
  let courante = '';
  let debutCellule = true;
  let guillemets = false;
  for (let i = 0; i < texte.length; i++) {
    const c = texte.charCodeAt(i);
    if (guillemets) {
      if (c !== GUILLEMET) courante += texte[i];
      else if (texte.charCodeAt(i + 1) === GUILLEMET) {
        courante += '"';
        i++;
      } else guillemets = false;
      continue;
    }
    if (c === GUILLEMET && debutCellule) {
      guillemets = true;
      debutCellule = false;
    } else if (c === sep || (c === LF && parLignes)) {
      cellule(courante, c === LF, i);
      courante = '';
      debutCellule = true;
    } else {
      courante += texte[i];
      if (!estBlanc(c)) debutCellule = false;
    }
  }
  cellule(courante, true, texte.length);
  return guillemets;
}

/**
 * Splits the text into lines at LF (a CR before it dropped), except inside a quoted cell, so that
 * a value holding a line break, as the export writes it, stays in its record. Blank lines are
 * dropped. A quoted cell left open at the end means the file is malformed.
 */
export function decouperLignes(texte: string): string[] {
  const premiere = texte.indexOf('\n');
  const separateur = separateurDe(premiere < 0 ? texte : texte.slice(0, premiere));
  const lignes: string[] = [];
  let debut = 0;
  const ouvert = parcourir(texte, separateur, true, (_valeur, finLigne, i) => {
    if (!finLigne) return;
    const fin = i > debut && texte.charCodeAt(i - 1) === CR ? i - 1 : i;
    lignes.push(texte.slice(debut, fin));
    debut = i + 1;
  });
  if (ouvert) throw new ErreurCsv('guillemet non refermé');
  return lignes.filter((l) => l.trim() !== '');
}

/** Separator of the file: ";" when the header line holds one, else ",". */
export function separateurDe(entete: string): string {
  return entete.includes(';') ? ';' : ',';
}

/**
 * Cells of one line, read by the same walk as the line splitting (a quote left open runs to the
 * end of the line); the separator outside quotes ends the cell. Cells are trimmed.
 */
export function parserLigneCsv(ligne: string, separateur: string): string[] {
  const cellules: string[] = [];
  parcourir(ligne, separateur, false, (valeur) => cellules.push(valeur.trim()));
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

/** Reading of CSV text: logical lines (quoted line breaks kept) and the cells of one line. */

export class ErreurCsv extends Error {}

const GUILLEMET = 34;
const LF = 10;
const CR = 13;
const estBlanc = (c: number) => c === 32 || c === 9;

/**
 * The cells of one line. A double quote opens a quoted part only at the start of a cell (after
 * leading white space), as spreadsheets read it; anywhere else it is a plain character, so an inch
 * mark (Tuyau PVC 1/2") stays in its cell. Inside a quoted part two quotes give one and a single
 * one closes it; only there may the separator be part of the cell. The line splitting below
 * follows the same rules to tell a line break inside a cell from the end of a line.
 */
function parcourir(texte: string, separateur: string, cellule: (valeur: string) => void): void {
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
    } else if (c === sep) {
      cellule(courante);
      courante = '';
      debutCellule = true;
    } else {
      courante += texte[i];
      if (!estBlanc(c)) debutCellule = false;
    }
  }
  cellule(courante);
}

/** One logical line of a file and its number (1 for the header; blank lines are counted, as a spreadsheet numbers its rows). */
export interface LigneNumerotee {
  texte: string;
  numero: number;
}

/**
 * Splits CSV text into logical lines as it arrives, piece by piece, so that a file is read without
 * ever holding more than its current line: at LF (a CR before it dropped), except inside a quoted
 * cell, where a line break is part of the value, as the export writes it. The separator, which
 * decides where a cell (and so a quoted part) may begin, is read from the first line. Blank lines
 * are counted but not handed out.
 */
export class DecoupeurLignes {
  private reste = '';
  private vu = 0;
  private separateur = -1;
  private guillemets = false;
  private debutCellule = true;
  private numero = 0;

  /** The complete lines of the text received so far, this piece included. */
  pousser(morceau: string): LigneNumerotee[] {
    this.reste += morceau;
    const lignes: LigneNumerotee[] = [];
    if (this.separateur < 0) {
      const premiere = this.reste.indexOf('\n');
      if (premiere < 0) return lignes;
      this.separateur = separateurDe(this.reste.slice(0, premiere)).charCodeAt(0);
    }
    this.parcourir(lignes, false);
    return lignes;
  }

  /** The last line once the text has ended; a quoted cell left open means the file is malformed. */
  finir(): LigneNumerotee[] {
    const lignes: LigneNumerotee[] = [];
    if (this.separateur < 0) this.separateur = separateurDe(this.reste).charCodeAt(0);
    this.parcourir(lignes, true);
    if (this.guillemets) throw new ErreurCsv('guillemet non refermé');
    this.emettre(lignes, this.reste.endsWith('\r') ? this.reste.slice(0, -1) : this.reste);
    this.reste = '';
    this.vu = 0;
    return lignes;
  }

  /** Walks the text not seen yet; what follows the last line end stays for the next piece. */
  private parcourir(lignes: LigneNumerotee[], fin: boolean): void {
    const texte = this.reste;
    let debut = 0;
    let i = this.vu;
    for (; i < texte.length; i++) {
      const c = texte.charCodeAt(i);
      if (this.guillemets) {
        if (c !== GUILLEMET) continue;
        // A quote ending a piece: whether it is doubled shows with the next one.
        if (i + 1 >= texte.length && !fin) break;
        if (texte.charCodeAt(i + 1) === GUILLEMET) i++;
        else this.guillemets = false;
      } else if (c === GUILLEMET && this.debutCellule) {
        this.guillemets = true;
        this.debutCellule = false;
      } else if (c === this.separateur) {
        this.debutCellule = true;
      } else if (c === LF) {
        this.emettre(lignes, texte.slice(debut, i > debut && texte.charCodeAt(i - 1) === CR ? i - 1 : i));
        debut = i + 1;
        this.debutCellule = true;
      } else if (!estBlanc(c)) {
        this.debutCellule = false;
      }
    }
    this.reste = texte.slice(debut);
    this.vu = i - debut;
  }

  private emettre(lignes: LigneNumerotee[], texte: string): void {
    this.numero++;
    if (texte.trim() !== '') lignes.push({ texte, numero: this.numero });
  }
}

/**
 * The whole text split into lines (see `DecoupeurLignes`). A quoted cell left open at the end means
 * the file is malformed.
 */
export function decouperLignes(texte: string): string[] {
  const decoupeur = new DecoupeurLignes();
  return [...decoupeur.pousser(texte), ...decoupeur.finir()].map((l) => l.texte);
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
  parcourir(ligne, separateur, (valeur) => cellules.push(valeur.trim()));
  return cellules;
}

/** Removes the apostrophe the export puts in front of a text a spreadsheet would take as a formula. */
export function retirerProtectionFormule(cellule: string): string {
  return /^'+[=+\-@\t\r]/.test(cellule) ? cellule.slice(1) : cellule;
}

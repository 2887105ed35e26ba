/** The font family of every PDF: Inter when the font store carries it, else Roboto. */

export interface FichiersPolice {
  normal: string;
  bold: string;
  italics: string;
  bolditalics: string;
}

export interface ChoixPolice {
  famille: 'Inter' | 'Roboto';
  fichiers: FichiersPolice;
}

/** The family and its four faces; a missing face falls back to the regular file. */
export function choisirPolice(fichiersDisponibles: Iterable<string>): ChoixPolice {
  const presents = new Set(fichiersDisponibles);
  const famille = presents.has('Inter-Regular.ttf') ? 'Inter' : 'Roboto';
  const noms =
    famille === 'Inter'
      ? { normal: 'Inter-Regular.ttf', bold: 'Inter-Bold.ttf', italics: 'Inter-Italic.ttf', bolditalics: 'Inter-BoldItalic.ttf' }
      : { normal: 'Roboto-Regular.ttf', bold: 'Roboto-Medium.ttf', italics: 'Roboto-Italic.ttf', bolditalics: 'Roboto-MediumItalic.ttf' };
  const ou = (f: string) => (presents.has(f) ? f : noms.normal);
  return { famille, fichiers: { normal: noms.normal, bold: ou(noms.bold), italics: ou(noms.italics), bolditalics: ou(noms.bolditalics) } };
}

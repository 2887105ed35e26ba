/** A PDF as poppler reads it: each page drawn, the text laid out, and the words with their boxes. */
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export interface PdfVu {
  pages: Buffer[];
  texte: string;
  mots: string;
}

export function vu(pdf: Buffer, dpi = 60): PdfVu {
  const dossier = mkdtempSync(join(tmpdir(), 'ferrolia-moteur-'));
  const fichier = join(dossier, 'document.pdf');
  writeFileSync(fichier, pdf);
  execFileSync('pdftoppm', ['-r', String(dpi), fichier, join(dossier, 'page')]);
  const pages = readdirSync(dossier)
    .filter((n) => n.endsWith('.ppm'))
    .sort()
    .map((n) => readFileSync(join(dossier, n)));
  const lire = (options: string[]) => execFileSync('pdftotext', [...options, fichier, '-'], { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
  return { pages, texte: lire(['-layout']), mots: lire(['-bbox']) };
}

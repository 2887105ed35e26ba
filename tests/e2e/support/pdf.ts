import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/** A PDF read back with poppler's tools, as a reader would see it. */
export interface PdfLu {
  pages: number;
  largeur: number;
  hauteur: number;
  /** Text of each page (break opportunities removed). */
  textesPages: string[];
  texte: string;
  images: number;
}

export function lirePdf(octets: Buffer): PdfLu {
  const fichier = join(mkdtempSync(join(tmpdir(), 'ferrolia-pdf-')), 'document.pdf');
  writeFileSync(fichier, octets);
  const info = execFileSync('pdfinfo', [fichier], { encoding: 'utf8' });
  const pages = Number(/Pages:\s+(\d+)/.exec(info)?.[1] ?? 0);
  const taille = /Page size:\s+([\d.]+) x ([\d.]+)/.exec(info);
  const texte = execFileSync('pdftotext', ['-layout', fichier, '-'], { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 }).replace(/\u200B/g, '');
  const listeImages = execFileSync('pdfimages', ['-list', fichier], { encoding: 'utf8' });
  const images = listeImages
    .split('\n')
    .slice(2)
    .filter((l) => /^\s*\d+\s+\d+\s+image\b/.test(l)).length;
  return { pages, largeur: Number(taille?.[1]), hauteur: Number(taille?.[2]), textesPages: texte.split('\f').slice(0, pages), texte, images };
}

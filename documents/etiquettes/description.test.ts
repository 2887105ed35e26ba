import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { chargerMoteur, rendreAvec } from '../fixtures/moteur.test-utils';
import { couperDesignation, descriptionEtiquettes, type ArticleEtiquette, type DispositionEtiquettes } from './description';

const dossier = mkdtempSync(join(tmpdir(), 'ferrolia-etiquettes-'));
afterAll(() => rmSync(dossier, { recursive: true, force: true }));
const moteur = chargerMoteur();

const articles: ArticleEtiquette[] = [
  { code: 'ART-FRL-001', designation: 'Ciment CPJ 42.5 (sac 50 kg)', prix: 6200 },
  { code: 'ART-FRL-002', designation: 'Tôle bac aluminium prélaquée rouge brique 3 mètres, épaisseur 0,45 mm, lot de chantier', prix: 7500 },
  { code: 'PEINT-2027-0034', designation: 'Peinture à eau blanc mat 20 L', prix: 38500 },
];

const GRILLES = { '3x8': [3, 8], '2x7': [2, 7], '4x10': [4, 10] } as const;

/**
 * The sheet rendered at 300 dpi, each label's cell cut out and decoded by zbarimg on its own (a
 * scan line crossing two identical codes would report one), and the text.
 */
async function lire(disposition: DispositionEtiquettes, copies: number) {
  const nom = `${disposition}-${copies}`;
  const pdf = join(dossier, `${nom}.pdf`);
  writeFileSync(pdf, await rendreAvec(moteur, descriptionEtiquettes(articles, { disposition, copies, devise: 'FCFA' })));
  const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }))![1]);
  const [colonnes, lignes] = GRILLES[disposition];
  const px = (mm: number) => Math.round((mm / 25.4) * 300);
  const [l, h] = [(210 - 10) / colonnes, (297 - 10) / lignes];
  const codes: string[] = [];
  for (let n = 0; n < articles.length * copies; n += 1) {
    const page = Math.floor(n / (colonnes * lignes)) + 1;
    const place = n % (colonnes * lignes);
    const [x, y] = [5 + (place % colonnes) * l, 5 + Math.floor(place / colonnes) * h];
    const image = join(dossier, `${nom}-${n}`);
    execFileSync('pdftoppm', ['-r', '300', '-png', '-singlefile', '-f', String(page), '-l', String(page), '-x', String(px(x)), '-y', String(px(y)), '-W', String(px(l)), '-H', String(px(h)), pdf, image]);
    codes.push(execFileSync('zbarimg', ['-q', '--raw', `${image}.png`], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim());
  }
  const texte = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' }).replace(/[\u00a0\u202f]/g, ' ');
  return { pages, codes, texte };
}

describe('shelf labels', () => {
  it.each([
    ['3x8', 1, 1, true],
    ['2x7', 5, 2, false],
    ['4x10', 14, 2, true],
  ] as const)('%s with %i copies: every label scans back to its article code', async (disposition, copies, pages, coupee) => {
    const r = await lire(disposition, copies);
    expect(r.pages).toBe(pages);
    const attendus = articles.flatMap((a) => Array(copies).fill(a.code)).sort();
    expect(r.codes.sort()).toEqual(attendus);
    expect(r.texte).toContain('6 200 FCFA');
    expect(r.texte).toContain('38 500 FCFA');
    expect(r.texte).toContain('Ciment CPJ 42.5 (sac 50 kg)');
    // The long designation is cut after a word on the narrower labels.
    expect(r.texte.includes('lot de chantier')).toBe(!coupee);
    expect(r.texte.includes('…')).toBe(coupee);
  }, 60_000);

  it.each([
    ['Ciment CPJ 42.5', 20, 2, 'Ciment CPJ 42.5'],
    ['Tôle bac aluminium prélaquée rouge brique 3 mètres', 12, 2, 'Tôle bac aluminium…'],
    ['Tôle bac aluminium prélaquée rouge brique 3 mètres', 20, 2, 'Tôle bac aluminium prélaquée rouge…'],
    ['Superlongmotsansespacequidepasse', 8, 2, 'Superlongmotsans…'.slice(0, 15) + '…'],
    ['  plusieurs   espaces  ', 20, 1, 'plusieurs espaces'],
  ])('cuts %j at %i × %i', (texte, parLigne, lignes, attendu) => {
    const coupe = couperDesignation(texte, parLigne, lignes);
    expect(coupe).toBe(attendu);
    expect(coupe.length).toBeLessThanOrEqual(parLigne * lignes);
  });
});

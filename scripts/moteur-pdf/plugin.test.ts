import { describe, expect, it } from 'vitest';
import { JPEG_3X2, PNG_1X1 } from '../../documents/fixtures/images.test-utils';
import { chargerMoteur, CODE_MOTEUR as ORIGINAL, rendreAvec, type Moteur } from '../../documents/fixtures/moteur.test-utils';
import { vu } from './lecture.test-utils';
import { CORRECTIFS, corrigerMoteur, MODULES_MOTEUR } from './plugin';

const zebre = (r: number) => (r % 2 === 1 ? '#F8FAFC' : null);

/** A document that mixes what the drawing state tracking must keep apart. */
function rendre(moteur: Moteur, options: Record<string, unknown> = {}): Promise<Buffer> {
  return rendreAvec(moteur, {
    info: { creationDate: new Date(0) },
    pageOrientation: 'landscape',
    defaultStyle: { color: '#111318' },
    content: [
      { text: 'Électricité — 4 500 FCFA « devis »', bold: true },
      { text: ['Mots ', { text: 'en bleu ', color: '#1D3F91' }, { text: 'surlignés ', background: '#E8A808' }, { text: 'soulignés', decoration: 'underline' }, ' puis noirs', { text: ' pâles', opacity: 0.4 }] },
      { text: ['Suivis de mots ', { text: 'espacés ', characterSpacing: 1.5 }, { text: 'liés', link: 'https://exemple.test/' }, ' et ', { text: 'gras', bold: true }, ' sur une ligne'] },
      { columns: [{ image: 'png', fit: [40, 40] }, { image: 'jpeg', fit: [40, 40] }] },
      {
        canvas: [
          { type: 'rect', x: 0, y: 0, w: 200, h: 5, color: '#1D3F91' },
          { type: 'rect', x: 200, y: 0, w: 100, h: 5, color: '#E8A808' },
          { type: 'rect', x: 300, y: 0, w: 100, h: 5, color: '#E8A808', r: 2 },
          { type: 'line', x1: 0, y1: 8, x2: 400, y2: 8, lineWidth: 1.5, lineColor: '#1D3F91' },
          { type: 'line', x1: 0, y1: 11, x2: 400, y2: 11, lineWidth: 1.5, lineColor: '#1D3F91', dash: { length: 3 } },
          { type: 'line', x1: 0, y1: 14, x2: 400, y2: 14, lineWidth: 1.5, lineColor: '#1D3F91', strokeOpacity: 0.5 },
        ],
      },
      {
        table: {
          headerRows: 1,
          dontBreakRows: true,
          widths: ['auto', '*', 'auto'],
          body: [
            [{ text: 'Réf.', fillColor: '#1D3F91', color: '#FFFFFF', bold: true }, { text: 'Client', fillColor: '#1D3F91', color: '#FFFFFF' }, { text: 'Montant', fillColor: '#1D3F91', color: '#FFFFFF', alignment: 'right' }],
            ...Array.from({ length: 90 }, (_, i) => [
              { text: `VEN-${i}`, fillColor: zebre(i) },
              { text: i % 7 === 0 ? ['Chantier ', { text: `${i}`, bold: true }, ' Poto-Poto'] : `Chantier ${i} Poto-Poto`, fillColor: zebre(i) },
              { text: `${i * 4500} FCFA`, alignment: 'right', fillColor: zebre(i), margin: i % 5 === 0 ? [0, 2, 0, 2] : undefined },
            ]),
          ],
        },
        layout: {
          hLineWidth: (i: number) => (i <= 1 ? 0.9 : 0.65),
          vLineWidth: (i: number) => (i === 0 || i === 3 ? 0.9 : 0.65),
          hLineColor: (i: number) => (i === 0 ? '#64748B' : '#94A3B8'),
          vLineColor: () => '#94A3B8',
        },
      },
    ],
    images: { png: PNG_1X1, jpeg: JPEG_3X2 },
    footer: (page: number, total: number) => ({ text: `Page ${page} sur ${total}`, alignment: 'right' }),
    watermark: { text: 'COPIE', opacity: 0.15 },
    ...options,
  });
}

/** Text objects of a file written without compression. */
function objetsTexte(pdf: Buffer): number {
  return pdf.toString('latin1').match(/^BT$/gm)?.length ?? 0;
}

describe('changes to the PDF engine', () => {
  it('each matches the pinned engine build exactly once', () => {
    const corrige = corrigerMoteur(ORIGINAL);
    for (const c of CORRECTIFS) expect(corrige.split(c.apres)).toHaveLength(2);
  });

  it('a build they do not match stops the build with the change named', () => {
    const fin = CORRECTIFS.findIndex((c) => c.nom === 'octets du flux en une fois');
    expect(() => corrigerMoteur(ORIGINAL.replace(CORRECTIFS[fin].avant, ''))).toThrow(/octets du flux en une fois.*0 fois/);
    expect(() => corrigerMoteur(`${ORIGINAL}\n${CORRECTIFS[0].avant}`)).toThrow(/2 fois/);
  });

  it('the changed engine draws the same pages: text and its places, colours, rules, backgrounds, images, page numbers', async () => {
    const avant = await rendre(chargerMoteur(ORIGINAL));
    const apres = await rendre(chargerMoteur(corrigerMoteur(ORIGINAL)));
    expect(avant.subarray(0, 5).toString('latin1')).toBe('%PDF-');
    expect(avant.length).toBeGreaterThan(10_000);
    const [a, b] = [vu(avant), vu(apres)];
    expect(a.pages.length).toBeGreaterThan(2);
    expect(b.pages.length).toBe(a.pages.length);
    b.pages.forEach((p, i) => expect(p.equals(a.pages[i]), `page ${i + 1}`).toBe(true));
    expect(b.mots).toBe(a.mots);
    for (const mot of ['surlignés', 'soulignés', 'Poto-Poto', 'sur', 'liés', 'gras']) expect(b.mots).toContain(`>${mot}</word>`);
    // The drawing state is written once per run of rules: at the same compression, the file is smaller.
    const memeCompression = CORRECTIFS.filter((c) => c.nom !== 'compression rapide des flux');
    expect(memeCompression).toHaveLength(CORRECTIFS.length - 1);
    const compresseCommeAvant = await rendre(chargerMoteur(corrigerMoteur(ORIGINAL, memeCompression)));
    expect(compresseCommeAvant.length).toBeLessThan(avant.length);
    // Words drawn one after the other share a text object: far fewer of them than words.
    const [objetsAvant, objetsApres] = [objetsTexte(await rendre(chargerMoteur(ORIGINAL), { compress: false })), objetsTexte(await rendre(chargerMoteur(corrigerMoteur(ORIGINAL)), { compress: false }))];
    expect(objetsAvant).toBeGreaterThan(500);
    expect(objetsApres).toBeLessThan(objetsAvant / 3);
  }, 60_000);

  it('the engine modules are compiled on first use: none left in parentheses, a build with other modules stops the build', () => {
    const corrige = corrigerMoteur(ORIGINAL);
    expect(ORIGINAL.match(/^\/\*\*\*\/ \(function\(/gm)).toHaveLength(MODULES_MOTEUR);
    expect(corrige).not.toMatch(/^\/\*\*\*\/ \(function\(/m);
    expect(corrige).not.toMatch(/^\/\*\*\*\/ \}\)/m);
    const enPlus = ORIGINAL.replace('/***/ 464:', '/***/ 1:\n/***/ (function(module) {\n\n/***/ }),\n\n/***/ 464:');
    expect(() => corrigerMoteur(enPlus)).toThrow(/537 débuts et 537 fins de modules au lieu de 536/);
  });

  it('a font read for an earlier document draws the next one byte for byte as a fresh engine does', async () => {
    const seul = await rendre(chargerMoteur(corrigerMoteur(ORIGINAL)));
    const moteur = chargerMoteur(corrigerMoteur(ORIGINAL));
    const autre = await rendreAvec(moteur, {
      info: { creationDate: new Date(0) },
      content: [{ text: 'Zinc, ciment, tôle ondulée', bold: true }, { text: 'Quittance', italics: true }, 'Poto-Poto 12 € 4 500', { text: 'reçu', bold: true, italics: true }],
    });
    expect(autre.subarray(0, 5).toString('latin1')).toBe('%PDF-');
    const suivant = await rendre(moteur);
    expect(suivant.equals(seul)).toBe(true);
  }, 60_000);
});

/** Documents for the engine checks: one that mixes what the changes must keep apart, and a first one. */
import { JPEG_3X2, PNG_1X1 } from '../../documents/fixtures/images.test-utils';
import { rendreAvec, type Moteur } from '../../documents/fixtures/moteur.test-utils';

const zebre = (r: number) => (r % 2 === 1 ? '#F8FAFC' : null);

/** A document that mixes what the drawing state tracking must keep apart. */
export function rendre(moteur: Moteur, options: Record<string, unknown> = {}): Promise<Buffer> {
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
export function objetsTexte(pdf: Buffer): number {
  return pdf.toString('latin1').match(/^BT$/gm)?.length ?? 0;
}

/**
 * A first document whose glyphs the next one needs on their own: bold É without E, a colon without
 * a period (Roboto draws a colon from two periods, É from E).
 */
export function rendrePremier(moteur: Moteur, options: Record<string, unknown> = {}): Promise<Buffer> {
  return rendreAvec(moteur, { info: { creationDate: new Date(0) }, content: [{ text: 'PRÉPARATION ÉTAT', bold: true }, 'Heure : 8 h'], ...options });
}

export function rendreSuivant(moteur: Moteur, options: Record<string, unknown> = {}): Promise<Buffer> {
  return rendreAvec(moteur, { info: { creationDate: new Date(0) }, content: [{ text: 'VENTE / FACTURE', bold: true }, 'Réf. : VT-K-0007'], ...options });
}

import { describe, expect, it } from 'vitest';
import { PNG_1X1 } from '../fixtures/images.test-utils';
import type { RequeteDocument } from '../requete';
import { construirePageImprimable, echapperHtml, styleCellule } from './pageImprimable';

const base: RequeteDocument = {
  titre: 'Stock <b>&</b> "dépôt"',
  dateDocument: '14/12/2026',
  structure: { nomOrganisme: 'A & B <script>', afficherLogo: true, logoDataUrl: PNG_1X1 },
  entetes: ['Code <i>', 'Prix & TVA'],
  lignes: [['<img src=x onerror=alert(1)>', '"5"']],
  ligneTotaux: ['TOTAL (1)', '5'],
  alignements: ['center', 'right'],
  alignementsEntetes: [{ h: 'right', v: 'top', pad: 'confort' }, {}],
  alignementsCellules: [[{ h: 'expression(alert(1))' as never, v: 'bottom' }, {}]],
  densiteTableau: 'compact',
  signable: true,
  orientation: 'landscape',
};

describe('printable page', () => {
  it('escapes every text of the request', () => {
    expect(echapperHtml('<a href="x">&</a>')).toBe('&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;');
    const html = construirePageImprimable(base);
    expect(html).toContain('<title>Stock &lt;b&gt;&amp;&lt;/b&gt; &quot;dépôt&quot;</title>');
    expect(html).toContain('&lt;img src=x onerror=alert(1)&gt;');
    expect(html).toContain('A &amp; B &lt;script&gt;');
    expect(html).not.toMatch(/<script|<img src=x|<i>/);
  });

  it('sets the page, the cell styles from allowed keywords, the footer and the logo', () => {
    const html = construirePageImprimable(base);
    expect(html).toContain('@page{size:A4 landscape;margin:10mm}');
    expect(html).toContain('<th style="text-align:right;vertical-align:top;padding:14px 16px">');
    expect(html).toContain('<td style="text-align:center;vertical-align:bottom;padding:6px 9px">');
    expect(html).toContain('<tr class="tot"><td style="text-align:center;vertical-align:middle;padding:6px 9px">TOTAL (1)</td>');
    expect(html).toContain('<span>A4 Paysage</span>');
    expect(html).not.toContain('Page 1 / 1');
    expect(html).toContain(`<img class="logo" alt="Logo" src="${PNG_1X1}">`);
    const portrait = construirePageImprimable({ ...base, orientation: 'portrait', structure: { afficherLogo: true, logoDataUrl: `${PNG_1X1}" onload="alert(1)` } });
    expect(portrait).toContain('@page{size:A4 portrait;margin:12mm}');
    expect(portrait).not.toContain('onload');
    expect(portrait).not.toContain('class="logo"');
  });

  it.each([
    [undefined, undefined, 'normal', 'text-align:left;vertical-align:middle;padding:10px 12px'],
    [{ pad: 'nope' }, 'middle', 'confort', 'text-align:left;vertical-align:middle;padding:14px 16px'],
    [{ v: 'top' }, 'right', 'x', 'text-align:right;vertical-align:top;padding:10px 12px'],
  ])('cell style of %j', (c, col, densite, attendu) => {
    expect(styleCellule(c as never, col, densite)).toBe(attendu);
  });

  it('prints the signature block only when signable', () => {
    expect(construirePageImprimable(base)).toContain('Fait à ________, le 14/12/2026');
    expect(construirePageImprimable({ ...base, signable: false })).not.toContain('class="sign"');
  });

  it('shows the document’s own header lines, and a customer copy’s signature without its caption', () => {
    const signee = { ...base, structure: { apposerSignature: true, signatureDataUrl: PNG_1X1 } };
    expect(construirePageImprimable(signee)).toContain('Signature importée');
    const copie = construirePageImprimable({ ...signee, copieClient: true, mentionsEntete: ["Valable jusqu'au 14/01/2027"] });
    expect(copie).toContain('class="signature"');
    expect(copie).not.toContain('Signature importée');
    expect(copie).toContain("Date : 14/12/2026\nValable jusqu'au 14/01/2027");
  });
});

import { describe, expect, it } from 'vitest';
import { JPEG_3X2, PNG_1X1 } from '../../documents/fixtures/images.test-utils';
import { chargerMoteur, CODE_MOTEUR as ORIGINAL, rendreAvec, type Moteur } from '../../documents/fixtures/moteur.test-utils';
import { CORRECTIFS, corrigerMoteur } from './plugin';

function rendre(moteur: Moteur): Promise<Buffer> {
  return rendreAvec(moteur, {
    info: { creationDate: new Date(0) },
    pageOrientation: 'landscape',
    content: [
      { text: 'Électricité — 4 500 FCFA « devis »', bold: true },
      { columns: [{ image: 'png', fit: [40, 40] }, { image: 'jpeg', fit: [40, 40] }] },
      {
        table: {
          headerRows: 1,
          body: [['Réf.', 'Client', 'Montant'], ...Array.from({ length: 90 }, (_, i) => [`VEN-${i}`, `Chantier ${i} Poto-Poto`, `${i * 4500} FCFA`])],
        },
      },
    ],
    images: { png: PNG_1X1, jpeg: JPEG_3X2 },
    footer: (page: number, total: number) => ({ text: `Page ${page} sur ${total}` }),
  });
}

describe('changes to the PDF engine', () => {
  it('each matches the pinned engine build exactly once', () => {
    const corrige = corrigerMoteur(ORIGINAL);
    for (const c of CORRECTIFS) expect(corrige.split(c.apres)).toHaveLength(2);
  });

  it('a build they do not match stops the build with the change named', () => {
    expect(() => corrigerMoteur(ORIGINAL.replace(CORRECTIFS[1].avant, ''))).toThrow(/octets du flux en une fois.*0 fois/);
    expect(() => corrigerMoteur(`${ORIGINAL}\n${CORRECTIFS[0].avant}`)).toThrow(/2 fois/);
  });

  it('the changed engine writes the same bytes: accents, images, several pages, page numbers', async () => {
    const avant = await rendre(chargerMoteur(ORIGINAL));
    const apres = await rendre(chargerMoteur(corrigerMoteur(ORIGINAL)));
    expect(avant.subarray(0, 5).toString('latin1')).toBe('%PDF-');
    expect(avant.length).toBeGreaterThan(10_000);
    expect(apres.equals(avant)).toBe(true);
  }, 60_000);
});

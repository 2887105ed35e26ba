import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { PNG_1X1 } from '../fixtures/images.test-utils';
import { chargerMoteur, rendreAvec } from '../fixtures/moteur.test-utils';
import type { RequeteDocument } from '../requete';
import { compresserFlux } from './compression';
import { construireDescription } from './description';

const dossier = mkdtempSync(join(tmpdir(), 'ferrolia-compression-'));
const lire = (outil: string, octets: Uint8Array, ...args: string[]) => {
  const fichier = join(dossier, `${outil}-${Math.random().toString(36).slice(2)}.pdf`);
  writeFileSync(fichier, octets);
  return execFileSync(outil, [...args, fichier, ...(outil === 'pdftotext' ? ['-'] : [])], { encoding: 'utf8' });
};
const joindre = (parties: Uint8Array[]) => Buffer.concat(parties);

const requete: RequeteDocument = {
  titre: 'État — Ventes',
  dateDocument: '14/12/2026',
  structure: { nomOrganisme: 'Quincaillerie « Le Clou » & fils', afficherLogo: true, logoDataUrl: PNG_1X1 },
  entetes: ['Facture', 'Client', 'Montant'],
  lignes: Array.from({ length: 120 }, (_, i) => [`VEN-${i + 1}`, `Chantier ${i + 1} <Poto-Poto>`, `${(i + 1) * 4500} FCFA`]),
  ligneTotaux: ['TOTAL (120)', '', '32 670 000 FCFA'],
  signable: true,
  orientation: 'landscape',
};

describe('native compression of the streams', () => {
  it('reads back as the engine’s own compressed file: text, pages, page size, image', async () => {
    const moteur = chargerMoteur();
    const description = () => ({ ...construireDescription(requete, { police: 'Roboto', images: { logo: PNG_1X1 } }), info: { creationDate: new Date(0) } });
    const reference = await rendreAvec(moteur, description());
    const brut = await rendreAvec(moteur, { ...description(), compress: false });
    const compresse = joindre(await compresserFlux(brut));

    expect(compresse.length).toBeLessThan(brut.length / 4);
    expect(lire('pdftotext', compresse, '-layout')).toBe(lire('pdftotext', reference, '-layout'));
    const infos = (o: Uint8Array) => lire('pdfinfo', o).split('\n').filter((l) => /^(Pages|Page size):/.test(l));
    expect(infos(compresse)).toEqual(infos(reference));
    expect(infos(compresse)).toContain('Pages:           6');
    expect(lire('pdfimages', compresse, '-list')).toBe(lire('pdfimages', reference, '-list'));
    // Every cross-reference entry points at its object (a reader would repair a wrong table silently).
    const texte = compresse.toString('latin1');
    const xref = Number(/startxref\n(\d+)\n%%EOF\n$/.exec(texte)![1]);
    const entrees = texte.slice(xref).split('\n').filter((l) => / 00000 n $/.test(l));
    expect(entrees.length).toBeGreaterThan(10);
    entrees.forEach((l, i) => expect(texte.slice(Number(l.slice(0, 10))).startsWith(`${i + 1} 0 obj\n`)).toBe(true));
    // Nothing left uncompressed but the image, which carries its own filter.
    expect(texte.match(/\nstream\n/g)?.length).toBe(texte.match(/\/Filter/g)?.length);
  }, 60_000);

  it('a file not laid out as the engine writes it comes back unchanged', async () => {
    const brut = await rendreAvec(chargerMoteur(), { content: ['x'], compress: false });
    for (const autre of [brut.subarray(0, brut.length - 10), Buffer.from('%PDF-1.3\nrien\n'), Buffer.from(brut.toString('latin1').replace('1 0 obj', '9 0 obj'), 'latin1')]) {
      const parties = await compresserFlux(autre);
      expect(joindre(parties).equals(autre)).toBe(true);
    }
  }, 60_000);
});

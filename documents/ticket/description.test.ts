import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { chargerMoteur, rendreAvec } from '../fixtures/moteur.test-utils';
import { VENTE_TICKET } from '../fixtures/ticket.test-utils';
import { descriptionTicket, nomFichierTicket, type DonneesTicket } from './description';

const dossier = mkdtempSync(join(tmpdir(), 'ferrolia-ticket-'));
afterAll(() => rmSync(dossier, { recursive: true, force: true }));
const moteur = chargerMoteur();

const vente = VENTE_TICKET;

/** The receipt rendered, with its page size, text and decoded barcodes. */
async function lire(donnees: DonneesTicket) {
  const pdf = join(dossier, `${donnees.largeurMm}.pdf`);
  writeFileSync(pdf, await rendreAvec(moteur, descriptionTicket(donnees)));
  const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
  const [, l, h] = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info)!;
  const pages = Number(/Pages:\s+(\d+)/.exec(info)![1]);
  const texte = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' });
  execFileSync('pdftoppm', ['-r', '300', '-png', '-singlefile', pdf, join(dossier, `${donnees.largeurMm}`)]);
  const codes = execFileSync('zbarimg', ['-q', '--raw', join(dossier, `${donnees.largeurMm}.png`)], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim().split('\n');
  return { largeurMm: (Number(l) * 25.4) / 72, hauteurMm: (Number(h) * 25.4) / 72, pages, texte, codes };
}

describe('counter receipt', () => {
  it.each([80, 58] as const)('is one page %i mm wide, as tall as its lines, every line readable and its number scannable', async (largeurMm) => {
    const r = await lire({ ...vente, largeurMm });
    expect(r.pages).toBe(1);
    expect(r.largeurMm).toBeCloseTo(largeurMm, 1);
    expect(r.hauteurMm).toBeGreaterThan(60);
    expect(r.hauteurMm).toBeLessThan(200);
    const texte = r.texte.replace(/[\u00a0\u202f]/g, ' ');
    for (const attendu of [
      'Quincaillerie Le Bon Clou',
      'Lomé — Bè Kpota',
      'Tél. 90 00 00 00',
      'Ticket de caisse',
      'VEN-2027-0012',
      '05/01/2027 14:32',
      'Ciment CPJ 42.5 (sac 50 kg)',
      '12 × 5 200 FCFA',
      '62 400 FCFA',
      'Tôle bac alu 3 m',
      'Pointes 70 mm (kg)',
      '94 900 FCFA',
      '90 000 FCFA',
      '4 900 FCFA',
      'MTN Mobile Money',
      'Caissier : Afi Mensah',
      'Merci de votre visite',
    ]) {
      expect(texte).toContain(attendu);
    }
    expect(r.codes).toEqual(['VEN-2027-0012']);
  });

  it('of a quote is titled DEVIS with its validity, and has no payment rows', async () => {
    const r = await lire({ ...vente, devis: { titre: 'DEVIS', validite: "Valable jusqu'au 04/02/2027" } });
    expect(r.texte).toContain('DEVIS');
    expect(r.texte).toContain("Valable jusqu'au 04/02/2027");
    expect(r.texte).not.toContain('Ticket de caisse');
    for (const absent of ['Encaissé', 'Reste à payer', 'Paiement', 'MTN Mobile Money']) expect(r.texte).not.toContain(absent);
    expect(r.codes).toEqual(['VEN-2027-0012']);
  });

  it('grows with its lines instead of adding pages', async () => {
    const lignes = Array.from({ length: 40 }, (_, i) => ({ designation: `Article ${i + 1}`, quantite: 1, prixUnitaire: 100, montant: 100 }));
    const r = await lire({ ...vente, lignes });
    expect(r.pages).toBe(1);
    expect(r.hauteurMm).toBeGreaterThan(250);
    expect(r.texte).toContain('Article 40');
  });

  it('names its file after the number and the time', () => {
    expect(nomFichierTicket('VEN-2027-0012', 1767600000000)).toBe('VEN-2027-0012-ticket-1767600000000.pdf');
    expect(nomFichierTicket('../x y', 5)).toBe('x_y-ticket-5.pdf');
    expect(nomFichierTicket('', 5)).toBe('ticket-ticket-5.pdf');
  });
});

describe('receipt page height', () => {
  it('is read from the media box the engine wrote', async () => {
    const { hauteurPageMm } = await import('./produire');
    const pdf = await rendreAvec(moteur, descriptionTicket(vente));
    const h = hauteurPageMm(pdf.toString('latin1'));
    const [, pts] = /Page size:\s+[\d.]+ x ([\d.]+) pts/.exec(execFileSync('pdfinfo', ['-'], { input: pdf, encoding: 'utf8' }))!;
    expect(h).toBeCloseTo((Number(pts) * 25.4) / 72, 1);
    expect(hauteurPageMm('%PDF-1.3 nothing')).toBeUndefined();
  });
});

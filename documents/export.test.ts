import { describe, expect, it, vi } from 'vitest';
import { exporterPdf, messageExport } from './export';
import type { RequeteDocument } from './requete';

const requete: RequeteDocument = { titre: 'T', dateDocument: '14/12/2026', structure: {}, entetes: [], lignes: [], signable: true, orientation: 'landscape' };

describe('export messages', () => {
  it.each([
    ['document', { ok: true, message: 'Fichier enregistré dans : /d/a.pdf' }, 'Fichier enregistré dans : /d/a.pdf (Paysage (A4 horizontal))'],
    ['document', { ok: false, message: "Échec d'enregistrement du fichier : disque plein" }, "Échec d'enregistrement du fichier : disque plein (Paysage (A4 horizontal))"],
    ['document', { ok: true }, 'Export PDF terminé (Paysage (A4 horizontal)).'],
    ['document', { ok: false }, "Échec de l'export PDF."],
    ['document', { erreur: 'Invalid image' }, 'Erreur export PDF : Invalid image'],
    ['vierge', { ok: true }, 'Fiche vierge PDF générée (Paysage (A4 horizontal)).'],
    ['vierge', { ok: false }, 'Échec fiche vierge.'],
    ['vierge', { erreur: 'x' }, 'Erreur export PDF : x'],
  ] as const)('%s %j', (genre, issue, attendu) => {
    expect(messageExport(genre, issue, 'landscape')).toBe(attendu);
  });
});

describe('export', () => {
  it('renders, appends .pdf and saves with the PDF type', async () => {
    const sauvegarder = vi.fn(async () => ({ ok: true, chemin: '/d/m.pdf', message: 'ok' }));
    const pdf = new Blob(['%PDF-'], { type: 'application/pdf' });
    const r = await exporterPdf(() => requete, 'module2-landscape-1', { sauvegarder, rendre: async () => ({ ok: true, pdf }), ouvrirApres: true });
    expect(sauvegarder).toHaveBeenCalledWith('module2-landscape-1.pdf', 'application/pdf', pdf, true);
    expect(r).toMatchObject({ ok: true, chemin: '/d/m.pdf', pdf });
  });

  it('reports a rendering failure or a thrown error without saving', async () => {
    const sauvegarder = vi.fn();
    const echec = await exporterPdf(() => requete, 'a.pdf', { sauvegarder, rendre: async () => ({ ok: false, message: 'Invalid image: Error: Unknown image format.' }) });
    expect(echec).toEqual({ ok: false, message: 'Erreur export PDF : Invalid image: Error: Unknown image format.' });
    const jete = await exporterPdf(() => requete, 'a.pdf', { sauvegarder, rendre: () => Promise.reject('chargement impossible') });
    expect(jete.message).toBe('Erreur export PDF : chargement impossible');
    expect(sauvegarder).not.toHaveBeenCalled();
  });
});

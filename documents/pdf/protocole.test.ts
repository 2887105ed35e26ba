import { describe, expect, it } from 'vitest';
import type { RequeteDocument } from '../requete';
import { creerAssemblage, decouper } from './protocole';

const requete = (n: number, cellules = true): RequeteDocument => ({
  titre: 'État — Ventes',
  dateDocument: '14/12/2026',
  structure: {},
  entetes: ['N°', 'Client'],
  lignes: Array.from({ length: n }, (_, i) => [`VEN-${i}`, `Client ${i}`]),
  ...(cellules ? { alignementsCellules: Array.from({ length: n }, (_, i) => [{ h: 'left' as const }, { h: i % 2 ? ('right' as const) : ('center' as const) }]) } : {}),
  signable: true,
  orientation: 'landscape',
});

describe('a document sent to the worker in parts', () => {
  it.each([
    [2500, true, 4],
    [2000, false, 3],
    [1000, true, 1],
    [0, true, 1],
  ])('%i rows (cell layouts %s) go in %i message(s) and arrive whole', (n, cellules, attendus) => {
    const demande = { requete: requete(n, cellules) };
    const messages = decouper(7, demande, 1000);
    expect(messages).toHaveLength(attendus);
    expect(messages.map((m) => m.complet)).toEqual([...Array(attendus - 1).fill(false), true]);
    if (attendus > 1) expect(messages[0]).toMatchObject({ demande: { requete: { lignes: [] } } });
    const recevoir = creerAssemblage();
    const recus = structuredClone(messages).map(recevoir);
    expect(recus.slice(0, -1).every((r) => r === null)).toBe(true);
    expect(recus.at(-1)).toEqual(demande);
  });

  it('keeps two documents apart and ignores rows of a document it never began', () => {
    const recevoir = creerAssemblage();
    const a = decouper(1, { requete: requete(3) }, 2);
    const b = decouper(2, { requete: requete(5) }, 2);
    expect(recevoir({ id: 9, suite: { lignes: [['x']] }, complet: true })).toBeNull();
    const fin = [a[0], b[0], b[1], a[1], b[2], a[2], b[3]].map(recevoir);
    expect(fin[5]).toEqual({ requete: requete(3) });
    expect(fin[6]).toEqual({ requete: requete(5) });
  });
});

import { describe, expect, it } from 'vitest';
import { lireMarque, LOTS_MAX_EN_ATTENTE, recevoirLigne, sansMarque, type LotEnAttente } from './lotsDocument';

describe('document lots from collaborators', () => {
  it.each([
    [{ id: 'l', total: 2, rang: 1 }, { id: 'l', total: 2, rang: 1, supprimees: [] }],
    [{ id: 'l', total: 1, rang: 0, supprimees: ['a', 3, ''] }, { id: 'l', total: 1, rang: 0, supprimees: ['a'] }],
    [{ id: 'l', total: 2, rang: 2 }, undefined],
    [{ id: '', total: 2, rang: 0 }, undefined],
    [{ id: 'l', total: 0, rang: 0 }, undefined],
    [{ id: 'l', total: 501, rang: 0 }, undefined],
    [{ id: 'l', total: 1.5, rang: 0 }, undefined],
    ['lot', undefined],
    [undefined, undefined],
  ])('marker %j', (marque, attendu) => {
    expect(lireMarque({ id: 'x', lot_document: marque })).toEqual(attendu);
  });

  it('keeps no marker in the record stored', () => {
    expect(sansMarque({ id: 'x', quantite: 2, lot_document: { id: 'l' } })).toEqual({ id: 'x', quantite: 2 });
  });

  it('completes a lot once every rank arrived, whatever the order, and ignores a line held already', () => {
    const m = (rang: number) => ({ id: 'L', total: 3, rang, supprimees: [] });
    const l = (rang: number) => ({ rang, op: `op${rang}`, record: { id: `r${rang}` } });
    let lots: LotEnAttente[] = [];
    for (const rang of [2, 0]) ({ lots } = recevoirLigne(lots, 't', 'u', m(rang), l(rang)));
    expect(recevoirLigne(lots, 't', 'u', m(0), l(0)).deja).toBe(true);
    const fin = recevoirLigne(lots, 't', 'u', m(1), l(1));
    expect(fin.lots).toEqual([]);
    expect(fin.complet?.lignes.map((x) => x.rang)).toEqual([0, 1, 2]);
  });

  it('forgets the oldest unfinished lots past its bound', () => {
    let lots: LotEnAttente[] = [];
    for (let i = 0; i <= LOTS_MAX_EN_ATTENTE; i++) ({ lots } = recevoirLigne(lots, 't', 'u', { id: `L${i}`, total: 2, rang: 0, supprimees: [] }, { rang: 0, op: `o${i}`, record: {} }));
    expect(lots).toHaveLength(LOTS_MAX_EN_ATTENTE);
    expect(lots[0].id).toBe('L1');
  });
});

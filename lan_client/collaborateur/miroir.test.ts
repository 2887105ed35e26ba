import { describe, expect, it } from 'vitest';
import { TABLES_MODULES } from '../../app/definitions/modules';
import { miroirDepuisInstantane } from './miroir';
import { construireOperation, corpsMutation, type Changement } from './operation';
import { fiche } from './aides-test';

const [VENTES] = TABLES_MODULES.filter((t) => t.startsWith('ventes'));

describe('miroirDepuisInstantane', () => {
  it('copies the five tables, an absent one empty, and ignores other tables', () => {
    const m = miroirDepuisInstantane({ [VENTES]: [fiche('a')], comptes: [fiche('x')] }, []);
    expect(Object.keys(m ?? {}).sort()).toEqual([...TABLES_MODULES].sort());
    expect(m?.[VENTES]).toEqual([fiche('a')]);
  });

  it('lays the pending changes over in order: upsert in place or first, delete removes', () => {
    const ops: Changement[] = [
      { type: 'upsert', table: VENTES, record: fiche('b', { total: 2 }) },
      { type: 'upsert', table: VENTES, record: fiche('n', { total: 1 }) },
      { type: 'delete', table: VENTES, id: 'c' },
      { type: 'upsert', table: VENTES, record: fiche('n', { total: 3 }) },
      { type: 'delete', table: VENTES, id: 'inconnue' },
    ];
    const m = miroirDepuisInstantane({ [VENTES]: [fiche('a'), fiche('b'), fiche('c')] }, ops);
    expect(m?.[VENTES]).toEqual([fiche('n', { total: 3 }), fiche('a'), fiche('b', { total: 2 })]);
  });

  it.each([
    ['tables missing', undefined],
    ['tables a list', []],
    ['tables a text', 'x'],
    ['a table not a list', { [VENTES]: { a: 1 } }],
    ['a record without id', { [VENTES]: [{ nom: 'x' }] }],
    ['a record that is not an object', { [VENTES]: [null] }],
  ])('refuses a snapshot of the wrong shape (%s) so the last good copy stays', (_cas, tables) => {
    expect(miroirDepuisInstantane(tables, [])).toBeNull();
  });

  it('keeps record texts as typed', () => {
    const m = miroirDepuisInstantane({ [VENTES]: [fiche('a', { client: '<img src=x onerror=alert(1)>' })] }, []);
    expect(m?.[VENTES][0].client).toBe('<img src=x onerror=alert(1)>');
  });
});

describe('construireOperation', () => {
  const maintenant = new Date('2026-03-01T10:00:00Z');
  it("keeps the record's op_uuid for an upsert, so a retry cannot record it twice", () => {
    const op = construireOperation({ type: 'upsert', table: VENTES, record: fiche('a'), base_version: 3 }, 'c1', maintenant, () => 'neuf');
    expect(op).toEqual({ op_uuid: 'op-a', type: 'upsert', table: VENTES, record: fiche('a'), base_version: 3, cree_le: '2026-03-01T10:00:00.000Z', compte_id: 'c1' });
    expect(corpsMutation(op, false)).toEqual({ op_uuid: 'op-a', type: 'upsert', table: VENTES, record: fiche('a'), base_version: 3, cree_le: '2026-03-01T10:00:00.000Z', force: false });
  });

  it('draws a fresh op_uuid for a delete', () => {
    expect(construireOperation({ type: 'delete', table: VENTES, id: 'a' }, 'c1', maintenant, () => 'neuf')).toEqual({
      op_uuid: 'neuf', type: 'delete', table: VENTES, id: 'a', cree_le: '2026-03-01T10:00:00.000Z', compte_id: 'c1',
    });
  });
});

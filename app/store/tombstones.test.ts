import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { resumeJournal } from './aides-test';
import {
  appliquerTombstones,
  enregistrerFiche,
  fusionnerListes,
  fusionnerTombstones,
  lireFiche,
  lireTombstones,
  supprimerBase,
  supprimerFiches,
  type Tombstone,
} from './index';

const t = (table: string, id: string, deleted_by = 'u', deleted_at = '2026-11-29T08:00:00.000Z'): Tombstone => ({
  table,
  id,
  deleted_at,
  deleted_by,
});

beforeEach(supprimerBase);

describe('tombstone merge rule', () => {
  it.each<[string, Tombstone[], Tombstone[], string[]]>([
    ['appends new keys in order', [t('a', '1')], [t('a', '2'), t('b', '1')], ['a|1|u', 'a|2|u', 'b|1|u']],
    ['updates a known key in place', [t('a', '1'), t('a', '2')], [t('a', '1', 'v'), t('a', '3')], ['a|1|v', 'a|2|u', 'a|3|u']],
    ['keeps one entry per key within the incoming list', [], [t('a', '1'), t('a', '1', 'v')], ['a|1|v']],
  ])('%s', (_cas, stockee, entrantes, attendu) => {
    expect(fusionnerListes(stockee, entrantes).map((x) => `${x.table}|${x.id}|${x.deleted_by}`)).toEqual(attendu);
  });

  it('skips entries that are not records, stored or incoming', () => {
    const stockee = [null, t('a', '1'), 'texte', 3] as unknown as Tombstone[];
    const entrantes = [undefined, t('a', '2'), [t('a', '3')]] as unknown as Tombstone[];
    expect(fusionnerListes(stockee, entrantes).map((x) => `${x.table}|${x.id}`)).toEqual(['a|1', 'a|2']);
  });

  it('keeps the 2000 most recent positions', () => {
    const liste = fusionnerListes([t('a', 'ancien')], Array.from({ length: 2000 }, (_, i) => t('a', `n${i}`)));
    expect(liste).toHaveLength(2000);
    expect(liste[0].id).toBe('n0');
    expect(liste[1999].id).toBe('n1999');
  });
});

describe('stored tombstones', () => {
  it('is empty when nothing is stored, and stores what fusionnerTombstones returns', async () => {
    expect(await lireTombstones()).toEqual([]);
    const fusion = await fusionnerTombstones([t('x', '1'), t('x', '2')]);
    expect(await lireTombstones()).toEqual(fusion);
  });

  it('after 2001 deletions holds the 2000 latest; a repeated deletion updates in place', async () => {
    const T = 'caisse_quincaillerie';
    await supprimerFiches(T, Array.from({ length: 2001 }, (_, i) => `id-${i}`), 'u');
    let liste = await lireTombstones();
    expect(liste).toHaveLength(2000);
    expect([liste[0].id, liste[1999].id]).toEqual(['id-1', 'id-2000']);
    await supprimerFiches(T, ['id-5'], 'second');
    liste = await lireTombstones();
    expect(liste).toHaveLength(2000);
    expect(liste[4]).toMatchObject({ id: 'id-5', deleted_by: 'second' });
  });
});

describe('appliquerTombstones', () => {
  it('deletes the local records named, counts them, keeps every tombstone and journals the count', async () => {
    await enregistrerFiche('ventes_quincaillerie', { id: 'v1' }, 'u');
    await enregistrerFiche('stocks_quincaillerie', { id: 's1' }, 'u');
    const entrantes = [
      t('ventes_quincaillerie', 'v1'),
      t('ventes_quincaillerie', 'absent'),
      t('stocks_quincaillerie', 's1'),
      t('table_inconnue', 's1'),
      t('stocks_quincaillerie', ''),
    ];
    expect(await appliquerTombstones(entrantes, 'owner')).toBe(2);
    expect(await lireFiche('ventes_quincaillerie', 'v1')).toBeUndefined();
    expect(await lireFiche('stocks_quincaillerie', 's1')).toBeUndefined();
    expect((await lireTombstones()).map((x) => `${x.table}|${x.id}`)).toEqual(entrantes.map((x) => `${x.table}|${x.id}`));
    expect((await resumeJournal()).at(-1)).toBe('SYNC_TOMBSTONES sync_locale nb=2 owner');
  });

  it('skips entries that are not records, and stores only the others', async () => {
    await enregistrerFiche('ventes_quincaillerie', { id: 'v1' }, 'u');
    const entrantes = [null, 'v1', t('ventes_quincaillerie', 'v1')] as unknown as Tombstone[];
    expect(await appliquerTombstones(entrantes, 'u')).toBe(1);
    expect(await fusionnerTombstones([null] as unknown as Tombstone[])).toEqual([t('ventes_quincaillerie', 'v1')]);
  });

  it('journals nothing when no local record was deleted', async () => {
    expect(await appliquerTombstones([], 'u')).toBe(0);
    expect(await appliquerTombstones([t('ventes_quincaillerie', 'absent')], 'u')).toBe(0);
    expect(await resumeJournal()).toEqual([]);
    expect(await lireTombstones()).toHaveLength(1);
  });
});

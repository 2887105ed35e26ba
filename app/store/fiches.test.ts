import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resumeJournal } from './aides-test';
import {
  base,
  enregistrerFiche,
  ErreurStockage,
  lireFiche,
  lireTombstones,
  supprimerBase,
  supprimerFiches,
} from './index';

const T = 'ventes_quincaillerie';

beforeEach(supprimerBase);
afterEach(() => vi.restoreAllMocks());

describe('enregistrerFiche', () => {
  it('creates version 1 with a fresh envelope and journals CREATION', async () => {
    const fiche = await enregistrerFiche(T, { nom_client: 'Chantier Djiri', quantite: 3 }, 'gerant');
    expect(fiche).toMatchObject({ nom_client: 'Chantier Djiri', version_enregistrement: 1, est_formation: false });
    expect(fiche.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(fiche.op_uuid).toMatch(/^[0-9a-f-]{36}$/);
    expect(fiche.cree_le).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(fiche.modifie_le).toBe(fiche.cree_le);
    expect(await lireFiche(T, fiche.id)).toEqual(fiche);
    expect(await resumeJournal()).toEqual([`CREATION ${T}:${fiche.id} version=1 gerant`]);
  });

  it('treats a repeated op_uuid as a replay and a new one as the next version', async () => {
    const premiere = await enregistrerFiche(T, { id: 'v1', op_uuid: 'op-a', nom_client: 'A' }, 'u');
    const rejouee = await enregistrerFiche(T, { id: 'v1', op_uuid: 'op-a', nom_client: 'changé' }, 'u');
    expect(rejouee).toEqual(premiere);
    const seconde = await enregistrerFiche(T, { id: 'v1', op_uuid: 'op-b', nom_client: 'B' }, 'u');
    expect(seconde).toMatchObject({ version_enregistrement: 2, op_uuid: 'op-b', nom_client: 'B' });
    expect(await resumeJournal()).toEqual([`CREATION ${T}:v1 version=1 u`, `MODIFICATION ${T}:v1 version=2 u`]);
  });

  it('keeps the stored creation instant and version whatever the caller passes, and unsent fields', async () => {
    const premiere = await enregistrerFiche(T, { id: 'k', nom_client: 'A', quantite: 4, observations: 'x' }, 'u');
    await new Promise((r) => setTimeout(r, 3));
    const seconde = await enregistrerFiche(
      T,
      { id: 'k', quantite: 5, cree_le: '2000-01-01T00:00:00.000Z', version_enregistrement: 40 },
      'u',
    );
    expect(seconde).toMatchObject({ nom_client: 'A', observations: 'x', quantite: 5, version_enregistrement: 2 });
    expect(seconde.cree_le).toBe(premiere.cree_le);
    expect(seconde.modifie_le > premiere.modifie_le).toBe(true);
  });

  it.each<[string, unknown, number]>([
    ['a whole number', 4, 5],
    ['a whole number written as text', '4', 5],
    ['digits with spaces around', ' 12 ', 13],
    ['a fraction', 2.5, 1],
    ['zero', 0, 1],
    ['a negative number', -3, 1],
    ['text that is not digits', '4 versions', 1],
    ['a fraction as text', '4.0', 1],
    ['an exponent as text', '1e3', 1],
    ['empty text', '', 1],
    ['null', null, 1],
    ['a boolean', true, 1],
  ])('after a stored version that is %s, counts on from it (or from nothing)', async (_cas, stockee, attendue) => {
    await base().tableModule(T).put({ id: 'v', op_uuid: 'op-v', version_enregistrement: stockee as number, cree_le: '', modifie_le: '', est_formation: false });
    expect((await enregistrerFiche(T, { id: 'v', nom_client: 'B' }, 'u')).version_enregistrement).toBe(attendue);
  });

  it('saves training records as version 1 without journal entry nor tombstone change', async () => {
    await supprimerFiches(T, ['f'], 'u');
    const avant = await resumeJournal();
    const fiche = await enregistrerFiche(T, { id: 'f', nom_client: 'essai' }, 'u', true);
    expect(fiche).toMatchObject({ version_enregistrement: 1, est_formation: true });
    expect(await resumeJournal()).toEqual(avant);
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['f']);
  });

  it('refuses a table that is not a module table and writes nothing', async () => {
    await expect(enregistrerFiche('comptes', { id: 'x' }, 'u')).rejects.toBeInstanceOf(ErreurStockage);
    await expect(supprimerFiches('inconnue', ['x'], 'u')).rejects.toBeInstanceOf(ErreurStockage);
    expect(await base().comptes.count()).toBe(0);
    expect(await resumeJournal()).toEqual([]);
  });

  it('leaves record, tombstones and journal unchanged when the journal append fails', async () => {
    await supprimerFiches(T, ['r'], 'u');
    vi.spyOn(base().journal, 'add').mockRejectedValue(new DOMException('plein', 'QuotaExceededError'));
    const echec = enregistrerFiche(T, { id: 'r', nom_client: 'A' }, 'u');
    await expect(echec).rejects.toThrow(ErreurStockage);
    await expect(echec).rejects.toThrow('Espace disque insuffisant : libérez de la place puis réessayez.');
    vi.restoreAllMocks();
    expect(await lireFiche(T, 'r')).toBeUndefined();
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['r']);
    expect(await resumeJournal()).toEqual([`SUPPRESSION_GROUPEE ${T} nb=1 u`]);
  });
});

describe('supprimerFiches', () => {
  it('deletes, tombstones every id given and journals the count given', async () => {
    for (const id of ['a', 'b']) await enregistrerFiche(T, { id }, 'u');
    expect(await supprimerFiches(T, ['a', 'b', 'absent'], 'caissier')).toBe(3);
    expect(await base().table(T).count()).toBe(0);
    const tombstones = await lireTombstones();
    expect(tombstones.map((t) => [t.table, t.id, t.deleted_by])).toEqual([
      [T, 'a', 'caissier'],
      [T, 'b', 'caissier'],
      [T, 'absent', 'caissier'],
    ]);
    expect((await resumeJournal()).at(-1)).toBe(`SUPPRESSION_GROUPEE ${T} nb=3 caissier`);
  });

  it('does nothing for an empty list, whatever the table', async () => {
    expect(await supprimerFiches(T, [], 'u')).toBe(0);
    expect(await supprimerFiches('inconnue', [], 'u')).toBe(0);
    expect(await resumeJournal()).toEqual([]);
  });

  it('in training deletes only stored training records, writes no tombstone and still journals', async () => {
    await enregistrerFiche(T, { id: 'reelle' }, 'u');
    await enregistrerFiche(T, { id: 'essai' }, 'u', true);
    const tombstonesAvant = await lireTombstones();
    expect(await supprimerFiches(T, ['essai', 'reelle', 'absent'], 'u', true)).toBe(1);
    expect(await lireFiche(T, 'essai')).toBeUndefined();
    expect(await lireFiche(T, 'reelle')).toMatchObject({ id: 'reelle', est_formation: false });
    expect(await lireTombstones()).toEqual(tombstonesAvant);
    expect((await resumeJournal()).at(-1)).toBe(`SUPPRESSION_GROUPEE ${T} nb=1 u`);
  });

  it('has its tombstone cancelled when the record is saved again', async () => {
    await supprimerFiches(T, ['x', 'y'], 'u');
    await enregistrerFiche(T, { id: 'x' }, 'u');
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['y']);
  });
});

import 'fake-indexeddb/auto';
import Dexie from 'dexie';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  appliquerTombstones,
  base,
  BaseFerrolia,
  effacerExemples,
  ecrireFiche,
  enregistrerFiche,
  type FicheStockee,
  genererExemples,
  lireTable,
  restaurerTables,
  supprimerBase,
  supprimerFiches,
} from './index';

const T = 'ventes_quincaillerie';

/** What IndexedDB holds, bypassing the memory copy. */
async function stockees(table = T): Promise<FicheStockee[]> {
  return (await base().tableModule(table).toArray()).sort((a, b) => a.id.localeCompare(b.id));
}

const parId = (fiches: FicheStockee[]) => [...fiches].sort((a, b) => a.id.localeCompare(b.id));

beforeEach(async () => {
  await supprimerBase();
  await enregistrerFiche(T, { id: 'a', nom_client: 'Chantier Djiri', quantite: 1 }, 'gerant');
  await enregistrerFiche(T, { id: 'b', nom_client: 'Bacongo', quantite: 2 }, 'gerant');
  await lireTable(T); // warm
});
afterEach(() => vi.restoreAllMocks());

describe('lireTable from memory', () => {
  it('serves a warmed table without reading IndexedDB again', async () => {
    const lecture = vi.spyOn(base().tableModule(T), 'toArray');
    expect(parId(await lireTable(T)).map((f) => f.id)).toEqual(['a', 'b']);
    expect(lecture).not.toHaveBeenCalled();
  });

  it.each<[string, () => Promise<unknown>]>([
    ['a save of a new record', () => enregistrerFiche(T, { id: 'c', nom_client: 'Mfilou' }, 'gerant')],
    ['a save of a known record', () => enregistrerFiche(T, { id: 'a', nom_client: 'Poto-Poto' }, 'gerant')],
    ['a delete', () => supprimerFiches(T, ['b'], 'gerant')],
    ['a plain write', () => ecrireFiche(T, { id: 'z', op_uuid: 'op-z', version_enregistrement: 4, cree_le: '', modifie_le: '', est_formation: false })],
    ['incoming tombstones', () => appliquerTombstones([{ table: T, id: 'a', deleted_at: '2026-01-01', deleted_by: 'x' }], 'gerant')],
    ['a restore', () => restaurerTables({ [T]: [{ id: 'r', op_uuid: 'op-r', nom_client: 'Restaurée' }] }, 'gerant')],
    ['generated examples', () => genererExemples('gerant')],
    ['examples generated then erased', async () => {
      await genererExemples('gerant');
      await lireTable(T);
      await effacerExemples('gerant');
    }],
  ])('reflects %s', async (_cas, changer) => {
    await changer();
    expect(parId(await lireTable(T))).toEqual(await stockees());
  });

  it('keeps the table in memory across its own saves and deletes', async () => {
    await enregistrerFiche(T, { id: 'c', nom_client: 'Mfilou' }, 'gerant');
    await supprimerFiches(T, ['a'], 'gerant');
    const lecture = vi.spyOn(base().tableModule(T), 'toArray');
    expect(parId(await lireTable(T)).map((f) => f.id)).toEqual(['b', 'c']);
    expect(lecture).not.toHaveBeenCalled();
  });

  it('leaves the table unchanged when a save rolls back', async () => {
    const avant = parId(await lireTable(T));
    // A function cannot be stored: the put fails and the transaction rolls back.
    await expect(enregistrerFiche(T, { id: 'a', nom_client: 'Cassée', rappel: (() => 1) as never }, 'gerant')).rejects.toThrow();
    expect(parId(await lireTable(T))).toEqual(avant);
    expect(await stockees()).toEqual(avant);
  });

  it('drops the table when another connection to the same database changes it', async () => {
    const autre = new BaseFerrolia();
    await autre.tableModule(T).put({ id: 'd', op_uuid: 'op-d', version_enregistrement: 1, cree_le: '', modifie_le: '', est_formation: false });
    autre.close();
    expect(parId(await lireTable(T)).map((f) => f.id)).toEqual(['a', 'b', 'd']);
  });

  it('drops the table on a change reported by another tab', async () => {
    await base().tableModule(T).put({ id: 'e', op_uuid: 'op-e', version_enregistrement: 1, cree_le: '', modifie_le: '', est_formation: false });
    // Another tab's commit arrives as the same event, broadcast; here it is fired as it would arrive.
    Dexie.on.storagemutated.fire({ [`idb://${base().name}/${T}/`]: {} } as never);
    expect(parId(await lireTable(T)).map((f) => f.id)).toEqual(['a', 'b', 'e']);
  });

  it('does not keep a read that began before a change', async () => {
    const enCours = lireTable('catalogue_quincaillerie');
    await base().tableModule('catalogue_quincaillerie').put({ id: 'k', op_uuid: 'op-k', version_enregistrement: 1, cree_le: '', modifie_le: '', est_formation: false });
    await enCours;
    expect((await lireTable('catalogue_quincaillerie')).map((f) => f.id)).toEqual(['k']);
  });

  it('lets a reader change what it read without touching what the next reader gets', async () => {
    const lues = await lireTable(T);
    lues.pop();
    lues.sort((x, y) => y.id.localeCompare(x.id));
    lues[0].nom_client = 'Écrasé';
    delete lues[0].quantite;
    const sauvee = await enregistrerFiche(T, { id: 'c', nom_client: 'Mfilou' }, 'gerant');
    sauvee.nom_client = 'Changée après coup';
    expect(parId(await lireTable(T))).toEqual(await stockees());
  });
});

describe('memory copy and outer transactions', () => {
  /** One outer transaction over the store's write scope, as a sync merge or a LAN batch opens it. */
  function dansUneTransaction<R>(travail: () => Promise<R>): Promise<R> {
    const db = base();
    return db.transaction('rw', [db.tableModule(T), db.journal, db.meta], travail);
  }

  const ecritures = async () => {
    await enregistrerFiche(T, { id: 'c', nom_client: 'Mfilou' }, 'gerant');
    await enregistrerFiche(T, { id: 'b', nom_client: 'Moungali' }, 'gerant');
    await supprimerFiches(T, ['a'], 'gerant');
    await ecrireFiche(T, { id: 'd', op_uuid: 'op-d', version_enregistrement: 2, cree_le: '', modifie_le: '', est_formation: false });
  };

  it('follows the outer transaction once it commits', async () => {
    await dansUneTransaction(ecritures);
    expect(parId(await lireTable(T))).toEqual(await stockees());
    expect((await lireTable(T)).map((f) => f.id).sort()).toEqual(['b', 'c', 'd']);
  });

  it('stays equal to the database when the outer transaction aborts after the writes', async () => {
    const avant = await stockees();
    await expect(
      dansUneTransaction(async () => {
        await ecritures();
        // Read through the transaction: sees its own changes, and must not keep them.
        expect((await lireTable(T)).map((f) => f.id).sort()).toEqual(['b', 'c', 'd']);
        throw new Error('import interrompu');
      }),
    ).rejects.toThrow('import interrompu');
    expect(await stockees()).toEqual(avant);
    expect(parId(await lireTable(T))).toEqual(avant);
  });

  it('is not changed before the outer transaction commits', async () => {
    let pendant: string[] = [];
    await dansUneTransaction(async () => {
      await enregistrerFiche(T, { id: 'c', nom_client: 'Mfilou' }, 'gerant');
      // Another part of the page reading meanwhile, outside the transaction.
      pendant = await Dexie.ignoreTransaction(async () => (await lireTable(T)).map((f) => f.id).sort());
    });
    expect(pendant).toEqual(['a', 'b']);
    expect(parId(await lireTable(T))).toEqual(await stockees());
  });
});

import 'fake-indexeddb/auto';
import Dexie from 'dexie';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import {
  base,
  ecrireFiche,
  enregistrerFiche,
  fusionnerTombstones,
  genererExemples,
  lireFiche,
  lireTable,
  lireTombstones,
  supprimerBase,
  verifierJournal,
  type FicheStockee,
  type Tombstone,
} from '../app/store';
import { resumeJournal } from '../app/store/aides-test';
import { vidageComplet } from './aides-test';
import { entetesVersions } from './comparaison';
import { FileConflits, type ConflitSync } from './conflits';
import { fusionnerTable } from './fusion';
import { MESSAGES_ECHANGE } from './messages';
import { construirePaquet, textePaquet } from './paquet';
import { resoudreLocalement } from './resolution';
import { importerTextePaquet } from './servicesPaquet';

const T = 'catalogue_quincaillerie';
const fiche = (id: string, version: unknown, champs: Record<string, unknown> = {}): FicheStockee =>
  ({
    id,
    op_uuid: `op-${id}-${String(version)}`,
    version_enregistrement: version,
    cree_le: '2026-01-01T00:00:00.000Z',
    modifie_le: '2026-01-02T00:00:00.000Z',
    est_formation: false,
    designation: 'Ciment',
    ...champs,
  }) as FicheStockee;

describe('merging one table', () => {
  const issue = (local: FicheStockee | undefined, ...entrantes: FicheStockee[]) => {
    const r = fusionnerTable(local ? [local] : [], entrantes, T);
    if (r.ajoutes.length) return `ajout v${r.ajoutes[0].version_enregistrement}`;
    if (r.remplaces.length) return `remplace par ${String(r.remplaces[0].version_enregistrement)} ${String(r.remplaces[0].designation)}`;
    if (r.conflits.length) return 'conflit';
    return 'ignore';
  };
  it.each<[string, FicheStockee | undefined, FicheStockee[], string]>([
    ['unknown locally: added', undefined, [fiche('a', 1)], 'ajout v1'],
    ['newer incoming (local modified later): replaced', fiche('a', 3, { modifie_le: '2027-01-01T00:00:00.000Z' }), [fiche('a', 4)], 'remplace par 4 Ciment'],
    ['older incoming: kept', fiche('a', 5), [fiche('a', 4, { designation: 'Tôle' })], 'ignore'],
    ['equal, only modifie_le and op_uuid differ', fiche('a', 2), [fiche('a', 2, { modifie_le: 'x', op_uuid: 'y' })], 'ignore'],
    ['equal, only cree_le and est_exemple differ (examples of two installations)', fiche('a', 1, { est_exemple: true }), [fiche('a', 1, { cree_le: '2027-05-05T00:00:00.000Z' })], 'ignore'],
    ['equal, one business field differs', fiche('a', 2), [fiche('a', 2, { designation: 'Tôle' })], 'conflit'],
    ['equal, a field on one side only', fiche('a', 2), [fiche('a', 2, { prix_achat: 10 })], 'conflit'],
    ['equal, same object fields in the same order', fiche('a', 2, { n: [1, { b: 2 }] }), [fiche('a', 2, { n: [1, { b: 2 }] })], 'ignore'],
    ['no version on either side, different content', fiche('a', undefined), [fiche('a', undefined, { designation: 'Tôle' })], 'conflit'],
    ['no local version counts as 1: version 2 replaces it', fiche('a', undefined), [fiche('a', 2)], 'remplace par 2 Ciment'],
    ['a huge incoming version counts as 1', fiche('a', 1), [fiche('a', 1e300, { designation: 'Tôle' })], 'conflit'],
    ['a version that is no number counts as 1', fiche('a', 2), [fiche('a', 'neuf', { designation: 'Tôle' })], 'ignore'],
    ['a version in decimal digits is that number', fiche('a', 2), [fiche('a', '9')], 'remplace par 9 Ciment'],
    ['a fractional version counts as 1', fiche('a', 1), [fiche('a', 2.5)], 'ignore'],
    ['duplicate ids: the highest version is merged', fiche('a', 1), [fiche('a', 3, { designation: 'v3' }), fiche('a', 2, { designation: 'v2' })], 'remplace par 3 v3'],
    ['duplicate ids at one version: the later one', fiche('a', 1), [fiche('a', 3, { designation: 'premier' }), fiche('a', 3, { designation: 'second' })], 'remplace par 3 second'],
  ])('%s', (_cas, local, entrantes, attendu) => {
    expect(issue(local, ...entrantes)).toBe(attendu);
  });

  it('builds its index before merging: a conflict names the stored record and the package record', () => {
    const local = fiche('a', 2);
    const distant = fiche('a', 2, { designation: 'Tôle' });
    expect(fusionnerTable([local], [distant], T).conflits).toEqual([{ table: T, id: 'a', local, distant, source: 'paquet' }]);
  });
});

describe('package file', () => {
  it('leaves training records out and keeps examples, tables in definition order', () => {
    const paquet = construirePaquet(
      { [T]: [fiche('a', 1), fiche('b', 1, { est_formation: true }), fiche('c', 1, { est_formation: undefined, est_exemple: true })] },
      [],
      'appareil',
      new Date(0),
    );
    expect(paquet.tables[T].map((f) => f.id)).toEqual(['a', 'c']);
    expect(Object.keys(paquet.tables)).toEqual(['catalogue_quincaillerie', 'ventes_quincaillerie', 'stocks_quincaillerie', 'achats_grossistes', 'caisse_quincaillerie']);
    expect(Object.keys(paquet)).toEqual(['version_format', 'appareil_emetteur', 'genere_le', 'tables', 'tombstones']);
    expect(textePaquet(paquet)).toBe(JSON.stringify(paquet, null, 2));
  });
});

const tb = (id: string, table = T): Tombstone => ({ table, id, deleted_at: '2026-01-03T00:00:00.000Z', deleted_by: 'autre' });
const paquetTexte = (tables: Record<string, unknown[]>, tombstones: unknown[] = []) =>
  JSON.stringify({ version_format: 1, appareil_emetteur: 'x', genere_le: 'y', tables, tombstones });

describe('importing a package', () => {
  beforeEach(async () => {
    await supprimerBase();
    await genererExemples('owner');
  });

  it.each<[string, string, string?]>([
    ['not JSON', '{"tables":'],
    ['a record without id', paquetTexte({ [T]: [{ id: 'a' }, { designation: 'x' }] })],
    ['a malformed tombstone', paquetTexte({}, [{ table: T, id: 3 }])],
    ['tombstones that are no list', JSON.stringify({ tables: {}, tombstones: {} })],
    ['neither tables nor tombstones (a backup chosen by mistake)', JSON.stringify({ version: 1, sel: [1] })],
    ['null', 'null'],
    ['a newer package format', JSON.stringify({ version_format: 2, tables: {} }), MESSAGES_ECHANGE.paquetTropRecent],
  ])('%s: refused, nothing written', async (_cas, texte, message = MESSAGES_ECHANGE.paquetInvalide) => {
    const avant = await vidageComplet();
    expect(await importerTextePaquet(texte, 'owner')).toEqual({ ok: false, message });
    expect(await vidageComplet()).toEqual(avant);
  });

  it("one's own fresh package adds, replaces and raises nothing", async () => {
    const tables = Object.fromEntries(await Promise.all(['catalogue_quincaillerie', 'caisse_quincaillerie'].map(async (t) => [t, await lireTable(t)])));
    const avant = await vidageComplet();
    const issue = await importerTextePaquet(textePaquet(construirePaquet(tables, await lireTombstones(), 'moi', new Date())), 'owner');
    expect(issue.message).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
    expect(await vidageComplet()).toEqual(avant);
  });

  it('imports tombstones, additions and newer versions in one go, journaled; a second import changes nothing', async () => {
    await enregistrerFiche(T, { id: 'loc', designation: 'Local' }, 'owner');
    await enregistrerFiche(T, { id: 'modif', designation: 'v1' }, 'owner');
    await enregistrerFiche(T, { id: 'modif', designation: 'v2 locale' }, 'owner');
    const stockee = (await lireFiche(T, 'ex-module1-1'))!;
    const texte = paquetTexte(
      {
        [T]: [fiche('nouveau', 1), fiche('loc', 3, { designation: 'Distant' }), { ...stockee, version_enregistrement: 1, designation: 'Conflit' }],
        caisse_quincaillerie: [fiche('ex-module5-1', 2, { designation: 'réajout' })],
      },
      [tb('modif'), tb('absent'), tb('ex-module5-1', 'caisse_quincaillerie'), tb('x', 'table_inconnue')],
    );
    const file = new FileConflits();
    await lireTable(T); // warm the memory copy: the import must not leave it stale
    const premiere = await importerTextePaquet(texte, 'owner');
    if (!premiere.ok) throw new Error(premiere.message);
    file.ajouter(premiere.bilan.conflits);
    expect(premiere.message).toBe('Synchronisation : 1 ajouté(s), 2 mis à jour, 1 supprimé(s), 1 conflit(s) à arbitrer.');
    expect(await lireFiche(T, 'modif')).toBeUndefined();
    expect((await lireTable(T)).map((f) => f.id).sort()).toEqual(['ex-module1-1', 'ex-module1-2', 'ex-module1-3', 'ex-module1-4', 'loc', 'nouveau']);
    expect((await lireFiche(T, 'loc'))?.designation).toBe('Distant');
    // The sender still holds this record: its tombstone joins the list but deletes nothing.
    expect((await lireFiche('caisse_quincaillerie', 'ex-module5-1'))?.designation).toBe('réajout');
    expect((await lireTombstones()).map((t) => `${t.table}|${t.id}`)).toEqual([
      `${T}|modif`,
      `${T}|absent`,
      'caisse_quincaillerie|ex-module5-1',
      'table_inconnue|x',
    ]);
    expect((await resumeJournal()).slice(-2)).toEqual(['SYNC_TOMBSTONES sync_locale nb=1 owner', 'SYNC_PAQUET sync_locale ajouts=1;maj=2 owner']);

    const avant = { vidage: await vidageComplet(), file: file.instantane() };
    const seconde = await importerTextePaquet(texte, 'owner');
    if (!seconde.ok) throw new Error(seconde.message);
    file.ajouter(seconde.bilan.conflits);
    expect(seconde.message).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.');
    expect(await vidageComplet()).toEqual(avant.vidage);
    expect(file.instantane()).toEqual(avant.file);
    expect(await verifierJournal()).toMatchObject({ intact: true });
  });

  it('a write failing after several batches leaves the store, the journal and the tombstone list unchanged', async () => {
    const avant = await vidageComplet();
    const stockee = (await lireFiche(T, 'ex-module1-1'))!;
    const nombreux = Array.from({ length: 700 }, (_, i) => fiche(`n${i}`, 1));
    const texte = paquetTexte(
      { [T]: [...nombreux, { ...stockee, version_enregistrement: 9 }], caisse_quincaillerie: [fiche('c1', 1)] },
      [tb('ex-module1-2')],
    );
    const tableCatalogue = base().tableModule(T);
    const bulkPut = tableCatalogue.bulkPut.bind(tableCatalogue);
    let lots = 0;
    const espion = vi.spyOn(tableCatalogue, 'bulkPut').mockImplementation((...args: Parameters<typeof bulkPut>) => {
      if (++lots === 3) return Dexie.Promise.reject(new Error('disque plein'));
      return bulkPut(...args);
    });
    try {
      await expect(importerTextePaquet(texte, 'owner')).rejects.toThrow();
    } finally {
      espion.mockRestore();
    }
    expect(lots).toBe(3);
    expect(await vidageComplet()).toEqual(avant);
    expect(await verifierJournal()).toMatchObject({ intact: true });
  });

  it('two tombstones for unknown records: 0 deleted, no entry, both listed', async () => {
    const entrees = (await resumeJournal()).length;
    const issue = await importerTextePaquet(paquetTexte({}, [tb('n1'), tb('n2')]), 'owner');
    expect(issue.message).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');
    expect(await resumeJournal()).toHaveLength(entrees);
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['n1', 'n2']);
  });

  it('a stored list of 1999 receiving 5 new tombstones keeps 2000, the 4 oldest dropped', async () => {
    await fusionnerTombstones(Array.from({ length: 1999 }, (_, i) => tb(`s${i}`)));
    await importerTextePaquet(paquetTexte({}, ['n1', 'n2', 'n3', 'n4', 'n5'].map((id) => tb(id))), 'owner');
    const liste = await lireTombstones();
    expect(liste).toHaveLength(2000);
    expect(liste[0].id).toBe('s4');
    expect(liste.at(-1)?.id).toBe('n5');
  });
});

describe('a deletion meeting an edit', () => {
  const tbv = (id: string, version: number): Tombstone => ({ ...tb(id), version_supprimee: version });

  it.each<[string, number | undefined, number, string]>([
    ['deleted here at the version the package brings: stays deleted', 3, 3, 'ignore'],
    ['deleted here at a later version: stays deleted', 4, 3, 'ignore'],
    ['edited elsewhere after the version deleted here: back, as a conflict', 3, 4, 'ajout + conflit'],
    ['a tombstone that does not say its version (older package) never stops a record', undefined, 1, 'ajout'],
  ])('merge: %s', (_cas, versionSupprimee, versionDistante, attendu) => {
    const t = versionSupprimee === undefined ? tb('a') : tbv('a', versionSupprimee);
    const distant = fiche('a', versionDistante);
    const r = fusionnerTable([], [distant], T, new Map([['a', t]]));
    expect([r.ajoutes.length ? 'ajout' : 'ignore', ...(r.conflits.length ? ['conflit'] : [])].join(' + ')).toBe(attendu);
    if (r.conflits.length) expect(r.conflits[0]).toEqual({ table: T, id: 'a', local: { id: 'a', version_enregistrement: versionSupprimee }, distant, source: 'paquet', suppression: 'locale' });
  });

  beforeEach(supprimerBase);

  it('a delete keeps the version it deleted, and a list keeps the higher one of two', async () => {
    await enregistrerFiche(T, { id: 'a', designation: 'x' }, 'u');
    await enregistrerFiche(T, { id: 'a', designation: 'y' }, 'u');
    await (await import('../app/store')).supprimerFiches(T, ['a', 'jamais'], 'u');
    expect((await lireTombstones()).map((t) => [t.id, t.version_supprimee])).toEqual([['a', 2], ['jamais', undefined]]);
    await fusionnerTombstones([tbv('a', 1), tb('a')]);
    expect((await lireTombstones())[0].version_supprimee).toBe(2);
    // The package carries it, for the installations that read it.
    expect(JSON.parse(textePaquet(construirePaquet({}, await lireTombstones(), 'moi', new Date()))).tombstones[0]).toMatchObject({ id: 'a', version_supprimee: 2 });
  });

  it('a package deleting an older version than the one edited here deletes nothing and raises a "paquet" conflict', async () => {
    await ecrireFiche(T, fiche('a', 4, { designation: 'Éditée ici' }));
    await ecrireFiche(T, fiche('b', 2));
    const issue = await importerTextePaquet(paquetTexte({}, [tbv('a', 3), tbv('b', 2)]), 'owner');
    if (!issue.ok) throw new Error(issue.message);
    expect(issue.message).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 1 supprimé(s), 1 conflit(s) à arbitrer.');
    expect(issue.bilan.conflits).toEqual([
      { table: T, id: 'a', local: await lireFiche(T, 'a'), distant: { id: 'a', version_enregistrement: 3 }, source: 'paquet', suppression: 'distante' },
    ]);
    expect([(await lireFiche(T, 'a'))?.designation, await lireFiche(T, 'b')]).toEqual(['Éditée ici', undefined]);
  });

  it.each([
    ['distante', 'distant', 'deleted', 'CONFLIT_RESOLU_DISTANT', 'suppression;version=4'],
    ['distante', 'local', 'kept', 'CONFLIT_RESOLU_LOCAL', 'version=4'],
    ['locale', 'local', 'deleted', 'CONFLIT_RESOLU_LOCAL', 'suppression;version=4'],
    ['locale', 'distant', 'kept', 'CONFLIT_RESOLU_DISTANT', 'version=4'],
  ] as const)('deleted on the %s side, choosing %s: the record is %s, journaled', async (cote, choix, issue, action, details) => {
    await ecrireFiche(T, fiche('a', 4, { designation: 'Éditée' }));
    const presente = (await lireFiche(T, 'a'))!;
    const supprimee = { id: 'a', version_enregistrement: 3 } as FicheStockee;
    const conflit: ConflitSync = cote === 'distante'
      ? { table: T, id: 'a', local: presente, distant: supprimee, source: 'paquet', suppression: 'distante' }
      : { table: T, id: 'a', local: supprimee, distant: presente, source: 'paquet', suppression: 'locale' };
    expect((await resoudreLocalement(conflit, choix, 'owner')).etat).toBe('resolu');
    // Kept, it stays as it was: already newer than the deletion, it outlives it everywhere.
    expect(await lireFiche(T, 'a')).toEqual(issue === 'kept' ? presente : undefined);
    if (issue === 'deleted') expect((await lireTombstones()).find((t) => t.id === 'a')?.version_supprimee).toBe(4);
    expect(await resumeJournal()).toEqual([`${action} ${T}:a ${details} owner`]);
  });

  it("the dialog's columns say which side deleted the record", () => {
    const supprimee = { id: 'a', version_enregistrement: 3 } as FicheStockee;
    expect(entetesVersions({ local: supprimee, distant: fiche('a', 4), suppression: 'locale' })).toEqual(['Ma version locale (supprimée, v3)', 'Version distante / Maître (v4)']);
    expect(entetesVersions({ local: fiche('a', 4), distant: fiche('a', 4) })).toEqual(['Ma version locale (v4)', 'Version distante / Maître (v4)']);
  });
});

describe('resolving a conflict', () => {
  let conflit: ConflitSync;
  beforeEach(async () => {
    await supprimerBase();
    await ecrireFiche(T, fiche('a', 4, { designation: 'Locale' }));
    conflit = { table: T, id: 'a', local: (await lireFiche(T, 'a'))!, distant: fiche('a', 4, { designation: 'Distante' }), source: 'paquet' };
  });

  it.each([
    ['local', 'Locale', 'CONFLIT_RESOLU_LOCAL', 'version locale conservée'],
    ['distant', 'Distante', 'CONFLIT_RESOLU_DISTANT', 'version distante appliquée'],
  ] as const)('keeping the %s version of 4/4 writes version 5 with its entry', async (choix, designation, action, texte) => {
    expect(await resoudreLocalement(conflit, choix, 'owner')).toEqual({ etat: 'resolu', message: `Conflit résolu sur a (${texte}).` });
    const ecrite = (await lireFiche(T, 'a'))!;
    expect(ecrite).toMatchObject({ designation, version_enregistrement: 5 });
    expect(ecrite.op_uuid).not.toBe(conflit.local.op_uuid);
    expect(await resumeJournal()).toEqual([`${action} ${T}:a version=5 owner`]);
    expect(await verifierJournal()).toEqual({ intact: true, total: 1 });
  });

  it('a record changed since the conflict was raised: nothing written, the stored record shown again', async () => {
    await enregistrerFiche(T, { id: 'a', designation: 'Changée par le Wi-Fi' }, 'collab');
    const avant = await vidageComplet();
    const issue = await resoudreLocalement(conflit, 'distant', 'owner');
    expect(issue).toMatchObject({ etat: 'rafraichi', local: { designation: 'Changée par le Wi-Fi', version_enregistrement: 5 } });
    expect(await vidageComplet()).toEqual(avant);
  });

  it('a record deleted meanwhile: the conflict is dropped, nothing written', async () => {
    await (await import('../app/store')).supprimerFiches(T, ['a'], 'owner');
    const avant = await vidageComplet();
    expect((await resoudreLocalement(conflit, 'local', 'owner')).etat).toBe('abandonne');
    expect(await vidageComplet()).toEqual(avant);
  });
});

describe('conflict queue', () => {
  const c = (id: string, d: string): ConflitSync => ({ table: T, id, local: fiche(id, 1), distant: fiche(id, 1, { designation: d }), source: 'paquet' });
  it('appends new conflicts and replaces one already waiting for the same record in place', () => {
    const file = new FileConflits();
    file.ajouter([c('a', '1'), c('b', '1')]);
    file.ajouter([c('c', '1'), c('a', '2')]);
    expect(file.instantane().map((x) => `${x.id}${String(x.distant.designation)}`)).toEqual(['a2', 'b1', 'c1']);
    file.retirer(file.instantane()[0]);
    expect(file.instantane().map((x) => x.id)).toEqual(['b', 'c']);
    file.vider();
    expect(file.instantane()).toEqual([]);
  });
});

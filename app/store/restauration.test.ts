import 'fake-indexeddb/auto';
import { beforeEach, expect, it } from 'vitest';
import { journalComplet, resumeJournal } from './aides-test';
import { ecrireParametre, genererExemples, lireParametre, lireTable, restaurerTables, supprimerBase } from './index';
import { TABLES_MODULES } from '../definitions/modules';

beforeEach(async () => {
  await supprimerBase();
  await genererExemples('owner');
  await ecrireParametre('structure', { nomOrganisme: 'Avant' });
});

async function instantane() {
  const tables = Object.fromEntries(await Promise.all(TABLES_MODULES.map(async (t) => [t, await lireTable(t)])));
  return { tables, structure: await lireParametre('structure'), journal: await journalComplet() };
}

it('replaces the tables present in the payload, keeps the others and the profile when absent', async () => {
  const avant = await instantane();
  const ligne = { id: 'r1', version_enregistrement: 7, cree_le: '2025-01-01T00:00:00.000Z', numero_piece: 'CAI-1' };
  const resultat = await restaurerTables(
    { caisse_quincaillerie: [ligne], ventes_quincaillerie: [], structure: 'pas un enregistrement', autre: [1] },
    'owner',
  );
  expect(resultat).toEqual({ tablesRestaurees: 2, lignesRestaurees: 1 });
  const apres = await instantane();
  expect(apres.tables.caisse_quincaillerie).toEqual([ligne]);
  expect(apres.tables.ventes_quincaillerie).toEqual([]);
  for (const t of ['catalogue_quincaillerie', 'stocks_quincaillerie', 'achats_grossistes']) {
    expect(apres.tables[t]).toEqual(avant.tables[t]);
  }
  expect(apres.structure).toEqual({ nomOrganisme: 'Avant' });
  expect((await resumeJournal()).at(-1)).toBe('RESTAURATION_SAUVEGARDE base_locale tables=2;lignes=1 owner');
});

it('replaces the organisation profile when the payload carries one', async () => {
  const resultat = await restaurerTables({ structure: { nomOrganisme: 'Après' } }, 'owner');
  expect(resultat).toEqual({ tablesRestaurees: 0, lignesRestaurees: 0, structure: { nomOrganisme: 'Après' } });
  expect(await lireParametre('structure')).toEqual({ nomOrganisme: 'Après' });
});

it('leaves every table, the profile and the journal unchanged when it fails part-way', async () => {
  const avant = await instantane();
  const payload = {
    catalogue_quincaillerie: [{ id: 'c1' }],
    ventes_quincaillerie: [{ id: 'v1' }],
    stocks_quincaillerie: [{ id: 's1' }, { sans: 'identifiant' }],
    structure: { nomOrganisme: 'Après' },
  };
  await expect(restaurerTables(payload, 'owner')).rejects.toThrow();
  expect(await instantane()).toEqual(avant);
});

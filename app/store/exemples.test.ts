import 'fake-indexeddb/auto';
import { beforeEach, expect, it } from 'vitest';
import { resumeJournal } from './aides-test';
import {
  effacerExemples,
  enregistrerFiche,
  genererExemples,
  lireFiche,
  lireTable,
  lireTombstones,
  supprimerBase,
} from './index';

beforeEach(supprimerBase);

it('generates the 16 examples once, with computed fields and envelope, journaling both runs', async () => {
  expect(await genererExemples('owner')).toBe(16);
  expect(await genererExemples('owner')).toBe(0);
  expect(await resumeJournal()).toEqual([
    'GENERATION_EXEMPLES tous_modules nb=16 owner',
    'GENERATION_EXEMPLES tous_modules nb=0 owner',
  ]);
  const vente = await lireFiche('ventes_quincaillerie', 'ex-module2-2');
  expect(vente).toMatchObject({
    numero_facture: 'FAC-FRL-102',
    montant_total: 186000,
    reste_a_payer: 46000,
    op_uuid: 'op-ex-module2-2',
    version_enregistrement: 1,
    est_exemple: true,
    est_formation: false,
  });
  expect(vente?.modifie_le).toBe(vente?.cree_le);
  expect((await lireTable('caisse_quincaillerie')).map((f) => f.id).sort()).toEqual([
    'ex-module5-1',
    'ex-module5-2',
    'ex-module5-3',
  ]);
});

it('never overwrites a record already holding an example id', async () => {
  await enregistrerFiche('catalogue_quincaillerie', { id: 'ex-module1-1', designation: 'à moi' }, 'u');
  expect(await genererExemples('u')).toBe(15);
  expect(await lireFiche('catalogue_quincaillerie', 'ex-module1-1')).toMatchObject({ designation: 'à moi' });
});

it('erases only records flagged as examples, keeping edited ones, without tombstones', async () => {
  await genererExemples('u');
  await enregistrerFiche('stocks_quincaillerie', { id: 'ex-module3-2', est_exemple: false, quantite_stock: 60 }, 'u');
  await enregistrerFiche('stocks_quincaillerie', { id: 'ex-module3-9' }, 'u');
  expect(await effacerExemples('gerant')).toBe(15);
  expect((await lireTable('stocks_quincaillerie')).map((f) => f.id).sort()).toEqual(['ex-module3-2', 'ex-module3-9']);
  expect(await lireTombstones()).toEqual([]);
  expect(await effacerExemples('gerant')).toBe(0);
  expect((await resumeJournal()).slice(-2)).toEqual([
    'EFFACEMENT_EXEMPLES tous_modules nb=15 gerant',
    'EFFACEMENT_EXEMPLES tous_modules nb=0 gerant',
  ]);
});

import 'fake-indexeddb/auto';
import { beforeEach, expect, it } from 'vitest';
import { base, NOM_BASE, nomBase, ouvrirBase, supprimerBase } from './index';

beforeEach(supprimerBase);

it('names the database after the package identifier', () => {
  expect(NOM_BASE).toBe('zelvar_com_zelvar_ferrolia');
  expect(nomBase('com.zelvar-x.é1')).toBe('zelvar_com_zelvar_x__1');
});

it('opens exactly the tables, keys and indexes of schema version 2 (the journal ordered by sequence)', async () => {
  const db = base();
  await db.open();
  expect(db.verno).toBe(2);
  const layout = Object.fromEntries(
    db.tables.map((t) => [t.name, [t.schema.primKey.keyPath, ...t.schema.indexes.map((i) => i.name)].join(', ')]),
  );
  expect(layout).toEqual({
    comptes: 'id, identifiant, role, actif',
    parametres: 'cle',
    journal: 'id, horodatage, action, cible, sequence',
    meta: 'cle',
    formation: 'id, apprenant_id, module_id, etat',
    catalogue_quincaillerie: 'id, cree_le, est_exemple, est_formation, code_article, designation, categorie, prix_achat',
    ventes_quincaillerie: 'id, cree_le, est_exemple, est_formation, numero_facture, date_vente, type_client, nom_client',
    stocks_quincaillerie: 'id, cree_le, est_exemple, est_formation, code_stock, designation, rayon, quantite_stock',
    achats_grossistes: 'id, cree_le, est_exemple, est_formation, numero_achat, date_achat, fournisseur, code_stock',
    caisse_quincaillerie: 'id, cree_le, est_exemple, est_formation, numero_piece, date_operation, type_operation, libelle_operation',
  });
});

it('asks the engine for strict write durability unless told otherwise', async () => {
  expect(base()._options.chromeTransactionDurability).toBe('strict');
  expect(ouvrirBase('relaxed')._options.chromeTransactionDurability).toBe('relaxed');
  expect(ouvrirBase()._options.chromeTransactionDurability).toBe('strict');
});

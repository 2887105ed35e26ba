import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { moduleParId } from '../../../app/definitions';
import { genererExemples, lireFiche, lireTable, supprimerBase } from '../../../app/store';
import { accesLocal } from '../services/acces';
import { importerCsv } from '../services/csv';

beforeEach(async () => {
  await supprimerBase();
  await genererExemples('patron');
});

describe('CSV import of sales', () => {
  it('brings the records and moves no stock, which its summary says', async () => {
    const csv = 'numero_facture;date_vente;type_client;nom_client;code_article;quantite;prix_unitaire;montant_verse;mode_paiement;statut\n' +
      'VEN-CSV-1;04/01/2027;Client comptoir;Import;ART-FRL-001;30;5000;0;Espèces;Payée & Livrée\n';
    const r = await importerCsv(moduleParId('module2')!, new TextEncoder().encode(csv).buffer as ArrayBuffer, accesLocal('patron', false));
    expect(r.message).toBe('1 ligne(s) importée(s) depuis le fichier CSV. Le stock n’a pas été modifié par cet import.');
    expect((await lireTable('ventes_quincaillerie')).some((f) => f.numero_facture === 'VEN-CSV-1')).toBe(true);
    expect((await lireFiche('stocks_quincaillerie', 'ex-module3-1'))?.quantite_stock).toBe(120);
  });

  it('says nothing of stock for a module without it', async () => {
    const r = await importerCsv(moduleParId('module5')!, new TextEncoder().encode('libelle_operation\nLoyer\n').buffer as ArrayBuffer, accesLocal('patron', false));
    expect(r.message).toBe('1 ligne(s) importée(s) depuis le fichier CSV.');
  });
});

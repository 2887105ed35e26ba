import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { moduleParId } from '../../../app/definitions';
import { genererExemples, lireFiche, lireTable, supprimerBase } from '../../../app/store';
import { accesLocal } from '../services/acces';
import { ecrireCsv, examinerCsv } from '../services/csv';

beforeEach(async () => {
  await supprimerBase();
  await genererExemples('patron');
});

async function importer(moduleId: string, texte: string) {
  const module = moduleParId(moduleId)!;
  const octets = new TextEncoder().encode(texte);
  const examen = await examinerCsv(module, octets, new Map());
  if (!examen.ok) throw new Error(examen.message);
  return ecrireCsv(module, octets, examen.resume, new Map(), { tout: true, choix: 'creer' }, accesLocal('patron', false));
}

describe('CSV import of sales', () => {
  it('brings the records and moves no stock, which its summary says', async () => {
    const r = await importer(
      'module2',
      'numero_facture;date_vente;type_client;nom_client;code_article;quantite;prix_unitaire;montant_verse;mode_paiement;statut\n' +
        'VEN-CSV-1;04/01/2027;Client comptoir;Import;ART-FRL-001;30;5000;0;Espèces;Payée & Livrée\n',
    );
    expect(r.message).toContain('1 ligne(s) importée(s) depuis le fichier CSV.');
    expect(r.message).toContain('Le stock n’a pas été modifié par cet import.');
    expect((await lireTable('ventes_quincaillerie')).some((f) => f.numero_facture === 'VEN-CSV-1')).toBe(true);
    expect((await lireFiche('stocks_quincaillerie', 'ex-module3-1'))?.quantite_stock).toBe(120);
  });

  it('says nothing of stock for a module without it', async () => {
    const r = await importer('module5', 'libelle_operation\nLoyer\n');
    expect(r.message).not.toContain('stock');
  });
});

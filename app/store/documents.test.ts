import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MODULES } from '../definitions';
import { calculerChamps } from '../definitions/calculs';
import { journalComplet } from './aides-test';
import {
  base,
  ConflitVersion,
  enregistrerDocument,
  enregistrerFiche,
  genererExemples,
  importerPaquet,
  lireFiche,
  lireTable,
  lireTombstones,
  restaurerTables,
  supprimerBase,
  verifierJournal,
  type FicheStockee,
} from './index';

const VENTES = 'ventes_quincaillerie';
const ACHATS = 'achats_grossistes';
const STOCKS = 'stocks_quincaillerie';
const CIMENT = 'ex-module3-1'; // 120 sacs, threshold 40, linked to ART-FRL-001
const CLOUS = 'ex-module3-2'; // 6 cartons, threshold 10, no article link

const quantite = async (id: string) => (await lireFiche(STOCKS, id))?.quantite_stock;

function vente(numero: string, lignes: [string, number][], statut = 'Payée & Livrée') {
  return lignes.map(([code_article, q]) => ({
    fiche: { numero_facture: numero, date_vente: '04/01/2027', nom_client: 'Chantier', code_article, quantite: q, prix_unitaire: 5000, montant_verse: 0, statut },
  }));
}

async function journalIntact() {
  expect((await verifierJournal()).intact).toBe(true);
}

/** The journal entries after the examples, as "action cible details". */
async function entrees(): Promise<string[]> {
  return (await journalComplet()).filter((e) => e.action !== 'GENERATION_EXEMPLES').map((e) => `${e.action} ${e.cible} ${e.details}`);
}

afterEach(() => vi.restoreAllMocks());
beforeEach(async () => {
  await supprimerBase();
  await genererExemples('proprietaire');
});

describe('enregistrerDocument', () => {
  it('writes every line in order, one CREATION each, and takes the sale from the linked stock', async () => {
    const lignes = await enregistrerDocument(VENTES, { lignes: vente('VEN-2027-0012', [['ART-FRL-001', 12], ['ART-FRL-004', 1]]) }, 'gerant', { mouvements: true });
    expect(lignes.map((l) => l.version_enregistrement)).toEqual([1, 1]);
    expect(lignes[0].cree_le < lignes[1].cree_le).toBe(true);
    expect(await quantite(CIMENT)).toBe(108);
    const stock = (await lireFiche(STOCKS, CIMENT))!;
    expect(stock).toMatchObject({ version_enregistrement: 2, valeur_stock: 108 * 4300, statut: 'Disponible' });
    expect(await entrees()).toEqual([
      `CREATION ${VENTES}:${lignes[0].id} version=1`,
      `CREATION ${VENTES}:${lignes[1].id} version=1`,
      `MODIFICATION ${STOCKS}:${CIMENT} version=2; Vente VEN-2027-0012 : \u221212`,
    ]);
    await journalIntact();
  });

  it('moves the difference on an edit, moves back on a deletion, and follows an article change', async () => {
    const [a, b] = await enregistrerDocument(VENTES, { lignes: vente('V1', [['ART-FRL-001', 10], ['ART-FRL-001', 5]]) }, 'u', { mouvements: true });
    expect(await quantite(CIMENT)).toBe(105);
    // Edit line a to 12, delete line b: −2 then +5.
    await enregistrerDocument(
      VENTES,
      { lignes: [{ fiche: { ...a, op_uuid: 'op-2', quantite: 12 }, versionBase: 1 }], supprimees: [{ id: b.id, versionBase: 1 }] },
      'u',
      { mouvements: true },
    );
    expect(await quantite(CIMENT)).toBe(108);
    expect(await lireFiche(VENTES, b.id)).toBeUndefined();
    expect((await lireTombstones()).map((t) => t.id)).toEqual([b.id]);
    // The line now names a stock reached by its designation from a purchase-linked stock: none for
    // the drill (no stock follows it), so the cement gets its 12 back and nothing else moves.
    await enregistrerDocument(VENTES, { lignes: [{ fiche: { ...a, op_uuid: 'op-3', quantite: 12, code_article: 'ART-FRL-004' }, versionBase: 2 }] }, 'u', { mouvements: true });
    expect(await quantite(CIMENT)).toBe(120);
    const details = (await entrees()).filter((e) => e.includes(STOCKS)).map((e) => e.split('; ')[1]);
    expect(details).toEqual(['Vente V1 : \u221215', 'Vente V1 : +3', 'Vente V1 : +12']);
    await journalIntact();
  });

  it('moves nothing for a quote, and moves it when the quote becomes a sale', async () => {
    const [l] = await enregistrerDocument(VENTES, { lignes: vente('DEV-1', [['ART-FRL-001', 30]], 'Devis en attente') }, 'u', { mouvements: true });
    expect(await quantite(CIMENT)).toBe(120);
    await enregistrerDocument(VENTES, { lignes: [{ fiche: { ...l, op_uuid: 'op-x', statut: 'Acompte versé' }, versionBase: 1 }] }, 'u', { mouvements: true });
    expect(await quantite(CIMENT)).toBe(90);
    // Cancelling gives it back.
    const stockee = (await lireFiche(VENTES, l.id))!;
    await enregistrerDocument(VENTES, { lignes: [{ fiche: { ...stockee, op_uuid: 'op-y', statut: 'Annulée' }, versionBase: 2 }] }, 'u', { mouvements: true });
    expect(await quantite(CIMENT)).toBe(120);
    await journalIntact();
  });

  it.each([
    // stock before, purchase/sale, status after
    ['a purchase lifts low stock to available', ACHATS, CLOUS, 200, 'Disponible', 206],
    ['a sale below the threshold marks it low', VENTES, CIMENT, 85, 'Stock bas', 35],
    ['a sale beyond the stock marks it out and goes negative', VENTES, CIMENT, 130, 'Rupture', -10],
  ])('%s', async (_nom, table, stockId, q, statut, reste) => {
    const ligne =
      table === ACHATS
        ? { fiche: { numero_achat: 'ACH-1', fournisseur: 'Grossiste', code_stock: 'STK-FRL-002', quantite: q, prix_unitaire: 19500, montant_verse: 0, statut: 'Crédit grossiste' } }
        : vente('V', [['ART-FRL-001', q]])[0];
    await enregistrerDocument(table, { lignes: [ligne] }, 'u', { mouvements: true });
    expect(await lireFiche(STOCKS, stockId)).toMatchObject({ quantite_stock: reste, statut });
  });

  it('refuses the whole document when one edited line changed meanwhile, writing nothing', async () => {
    const [a, b] = await enregistrerDocument(VENTES, { lignes: vente('V2', [['ART-FRL-001', 1], ['ART-FRL-001', 2]]) }, 'u', { mouvements: true });
    await enregistrerFiche(VENTES, { ...b, op_uuid: 'ailleurs', quantite: 3 }, 'collab'); // a concurrent change
    const avant = await journalComplet();
    const essai = enregistrerDocument(
      VENTES,
      { lignes: [{ fiche: { ...a, op_uuid: 'n1', quantite: 50 }, versionBase: 1 }, { fiche: { ...b, op_uuid: 'n2', quantite: 50 }, versionBase: 1 }] },
      'u',
      { mouvements: true },
    );
    await expect(essai).rejects.toBeInstanceOf(ConflitVersion);
    await expect(essai).rejects.toMatchObject({ id: b.id, courante: { version_enregistrement: 2 } });
    expect((await lireFiche(VENTES, a.id))?.quantite).toBe(1);
    expect(await quantite(CIMENT)).toBe(117);
    expect(await journalComplet()).toHaveLength(avant.length);
  });

  it('rolls back lines and stock together when a write fails part-way', async () => {
    const lignes = vente('V3', [['ART-FRL-001', 4]]);
    // A second line that cannot be stored (a value IndexedDB cannot clone) fails after the first is written.
    const mauvaise = { fiche: { ...lignes[0].fiche, observations: () => 'pas une valeur' } };
    await expect(enregistrerDocument(VENTES, { lignes: [lignes[0], mauvaise] }, 'u', { mouvements: true })).rejects.toThrow();
    expect((await lireTable(VENTES)).filter((f) => f.numero_facture === 'V3')).toEqual([]);
    expect(await quantite(CIMENT)).toBe(120);
    await journalIntact();
  });

  it('deleting an id that is not there still tombstones it and moves nothing', async () => {
    await enregistrerDocument(VENTES, { lignes: [], supprimees: [{ id: 'absent' }] }, 'u', { mouvements: true });
    expect((await lireTombstones()).map((t) => t.id)).toEqual(['absent']);
    expect(await quantite(CIMENT)).toBe(120);
  });

  it('keeps the sales and stock tables in memory across a document save: the next list reads no IndexedDB', async () => {
    await lireTable(VENTES);
    await lireTable(STOCKS);
    const [l] = await enregistrerDocument(VENTES, { lignes: vente('V7', [['ART-FRL-001', 2], ['ART-FRL-002', 1]]) }, 'u', { mouvements: true });
    await enregistrerDocument(VENTES, { lignes: [], supprimees: [{ id: l.id }] }, 'u', { mouvements: true });
    const lectures = [vi.spyOn(base().tableModule(VENTES), 'toArray'), vi.spyOn(base().tableModule(STOCKS), 'toArray')];
    const ventes = await lireTable(VENTES);
    expect(ventes.filter((f) => f.numero_facture === 'V7')).toHaveLength(1);
    expect(ventes).toHaveLength((await base().tableModule(VENTES).count()));
    expect((await lireTable(STOCKS)).find((f) => f.id === CIMENT)?.quantite_stock).toBe(120);
    for (const lecture of lectures) expect(lecture).not.toHaveBeenCalled();
  });

  it('a replayed line moves nothing twice', async () => {
    const l = { fiche: { ...vente('V4', [['ART-FRL-001', 7]])[0].fiche, id: 'l1', op_uuid: 'op-l1' } };
    await enregistrerDocument(VENTES, { lignes: [l] }, 'u', { mouvements: true });
    await enregistrerDocument(VENTES, { lignes: [l] }, 'u', { mouvements: true });
    expect(await quantite(CIMENT)).toBe(113);
  });

  it('moves nothing without the movement option or in training', async () => {
    await enregistrerDocument(VENTES, { lignes: vente('V5', [['ART-FRL-001', 7]]) }, 'u');
    await enregistrerDocument(VENTES, { lignes: vente('V6', [['ART-FRL-001', 7]]) }, 'u', { mouvements: true, formation: true });
    expect(await quantite(CIMENT)).toBe(120);
  });
});

describe('what brings records already made moves nothing', () => {
  const venteFaite = (id: string): FicheStockee =>
    calculerChamps(MODULES[1], {
      ...vente('IMP-1', [['ART-FRL-001', 50]])[0].fiche,
      id,
      op_uuid: `op-${id}`,
      version_enregistrement: 1,
      cree_le: '2027-01-01T00:00:00.000Z',
      modifie_le: '2027-01-01T00:00:00.000Z',
      est_formation: false,
    }) as FicheStockee;

  it('examples, restore, sync package', async () => {
    expect(await quantite(CIMENT)).toBe(120); // the examples' sales did not move it
    await restaurerTables({ [VENTES]: [venteFaite('r1')], [STOCKS]: await lireTable(STOCKS) }, 'u');
    expect(await quantite(CIMENT)).toBe(120);
    await importerPaquet({ tables: { [VENTES]: [venteFaite('p1')] }, tombstones: [] }, 'u', {
      fusionner: (_l, entrantes) => ({ ajoutes: entrantes, remplaces: [], conflits: [] }),
      suppressionContestee: () => undefined,
    });
    expect(await lireFiche(VENTES, 'p1')).toBeDefined();
    expect(await quantite(CIMENT)).toBe(120);
    await journalIntact();
  });
});

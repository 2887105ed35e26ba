import { describe, expect, it } from 'vitest';
import { completerCalcules, moduleParId } from '../../../app/definitions';
import { filtrerFiches, normaliserRecherche, FILTRE_TOUS } from './recherche';
import { basculerTri, trierFiches } from './tri';
import { colonnesCompactes, enteteCourt } from './colonnesCompactes';
import { totauxCompacts } from './totaux';
import { baseIndicateurs, exemplesExclus, ligneCompte } from './indicateurs';
import { marqueLigne } from './marques';
import { MODULE_VENTE } from './fixtures.test-utils';
import type { ChampModule, Fiche } from '../types';

describe('search normalisation', () => {
  it.each([
    ['  Dépôt ', 'depot'],
    ['CIMENT', 'ciment'],
    ['Œuvre Élec', 'œuvre elec'],
    ['', ''],
  ])('%j → %j', (entree, attendu) => expect(normaliserRecherche(entree)).toBe(attendu));

  const fiches: Fiche[] = [
    { id: 'a1b2c3', designation: 'Ciment Portland', statut: 'Disponible', quantite: 12 },
    { id: 'ffee01', designation: 'CIMENT blanc', statut: 'Archivé' },
    { id: '998877', designation: 'Dépôt sable', statut: 'Disponible', note: null },
  ];
  it.each([
    ['ciment', FILTRE_TOUS, ['a1b2c3', 'ffee01']],
    ['depot', FILTRE_TOUS, ['998877']],
    ['B2C', FILTRE_TOUS, ['a1b2c3']],
    ['12', FILTRE_TOUS, ['a1b2c3']],
    ['ciment', 'Disponible', ['a1b2c3']],
    ['   ', 'Archivé', ['ffee01']],
    ['null', FILTRE_TOUS, []],
    ['portland dépôt', FILTRE_TOUS, []],
  ])('search %j with filter %j keeps %j', (recherche, filtre, ids) => {
    expect(filtrerFiches(fiches, recherche, filtre, 'statut').map((f) => f.id)).toEqual(ids);
  });

  it('ignores the status filter when the module has no status field', () => {
    expect(filtrerFiches(fiches, '', 'Disponible', undefined)).toHaveLength(3);
  });

  it('matches across two adjacent values joined by a space, as the joined text does', () => {
    expect(filtrerFiches(fiches, 'sable disponible', FILTRE_TOUS, 'statut').map((f) => f.id)).toEqual(['998877']);
  });
});

describe('sorting by column type', () => {
  const champs: ChampModule[] = [
    { cle: 'quantite_stock', libelle: 'Stock actuel', type: 'entier' },
    { cle: 'marge_unitaire', libelle: 'Marge unitaire', type: 'calcule' },
    { cle: 'valeur_stock', libelle: 'Valeur stock', type: 'calcule' },
    { cle: 'date_vente', libelle: 'Date vente', type: 'date' },
    { cle: 'designation', libelle: 'Désignation', type: 'texte' },
    { cle: 'prix', libelle: 'Prix', type: 'montant' },
  ];
  const m = { champs };
  const ordre = (fiches: Fiche[], cle: string, sens: 'asc' | 'desc') =>
    trierFiches(fiches, m, cle, sens).map((f) => f[cle]);

  it.each<[string, unknown[], 'asc' | 'desc', unknown[]]>([
    ['quantite_stock', [10, 9, 100], 'asc', [9, 10, 100]],
    ['quantite_stock', [10, '', 9, -1], 'asc', [-1, '', 9, 10]],
    ['quantite_stock', [10, 9, 100], 'desc', [100, 10, 9]],
    ['prix', ['1200', 900, 'abc'], 'asc', ['abc', 900, '1200']],
    ['valeur_stock', [1200, 900], 'asc', [900, 1200]],
    // Every computed field is a number, money or not: never "1300, 5000, 700, 900, 9000".
    ['marge_unitaire', [1300, 5000, 700, 900, 9000], 'asc', [700, 900, 1300, 5000, 9000]],
    ['date_vente', ['05/12/2026', '28/11/2026', '01/01/2025'], 'asc', ['01/01/2025', '28/11/2026', '05/12/2026']],
    ['date_vente', ['28/11/2026', '05/12/2026'], 'desc', ['05/12/2026', '28/11/2026']],
    ['designation', ['éclat', 'Zinc', 'eau', 'Étai'], 'asc', ['eau', 'éclat', 'Étai', 'Zinc']],
  ])('%s %j %s → %j', (cle, valeurs, sens, attendu) => {
    expect(ordre(valeurs.map((v) => ({ [cle]: v })), cle, sens)).toEqual(attendu);
  });

  it('keeps load order for equal values in both directions', () => {
    const fiches = [1, 2, 3, 4].map((n) => ({ id: n, quantite_stock: n % 2 }));
    expect(trierFiches(fiches, m, 'quantite_stock', 'asc').map((f) => f.id)).toEqual([2, 4, 1, 3]);
    expect(trierFiches(fiches, m, 'quantite_stock', 'desc').map((f) => f.id)).toEqual([1, 3, 2, 4]);
  });

  it('keeps load order without a sort column', () => {
    const fiches = [{ id: 2 }, { id: 1 }];
    expect(trierFiches(fiches, m, null, 'desc')).toEqual(fiches);
  });


  it.each<[string | null, 'asc' | 'desc', string, string, 'asc' | 'desc']>([
    ['a', 'asc', 'a', 'a', 'desc'],
    ['a', 'desc', 'a', 'a', 'asc'],
    ['a', 'desc', 'b', 'b', 'asc'],
    [null, 'desc', 'b', 'b', 'asc'],
  ])('toggling from %s %s on %s gives %s %s', (colonne, sens, cle, c2, s2) => {
    expect(basculerTri({ colonne, sens }, cle)).toEqual({ colonne: c2, sens: s2 });
  });
});

describe('compact columns and short headers', () => {
  const f = (cle: string, type: ChampModule['type'], libelle = cle): ChampModule => ({ cle, libelle, type });
  it.each<[string, ChampModule[], string[], string[]]>([
    [
      'money column replaces the last ordinary one',
      [f('code', 'texte'), f('designation', 'texte'), f('categorie', 'select'), f('prix_achat', 'montant'), f('prix_unitaire', 'montant')],
      ['code', 'designation', 'categorie', 'prix_achat', 'prix_unitaire'],
      ['code', 'designation', 'prix_achat'],
    ],
    [
      'no money column: first three',
      [f('numero', 'texte'), f('date', 'date'), f('type_client', 'select'), f('quantite', 'entier')],
      ['numero', 'date', 'type_client', 'quantite'],
      ['numero', 'date', 'type_client'],
    ],
    [
      'status leaves room for two ordinary columns and comes last',
      [f('code', 'texte'), f('statut', 'statut'), f('designation', 'texte'), f('lieu', 'texte')],
      ['code', 'statut', 'designation', 'lieu'],
      ['code', 'designation', 'statut'],
    ],
    [
      'status and money: first, money, status',
      [f('code', 'texte'), f('statut', 'statut'), f('designation', 'texte'), f('montant_total', 'calcule')],
      ['code', 'statut', 'designation', 'montant_total'],
      ['code', 'montant_total', 'statut'],
    ],
    [
      'computed valeur_stock is not money for the compact rule',
      [f('code', 'texte'), f('designation', 'texte'), f('rayon', 'select'), f('valeur_stock', 'calcule')],
      ['code', 'valeur_stock', 'designation', 'rayon'],
      ['code', 'valeur_stock', 'designation'],
    ],
    [
      'two list columns: money added after the first',
      [f('code', 'texte'), f('prix', 'montant')],
      ['code', 'prix'],
      ['code', 'prix'],
    ],
    [
      'no list columns: the first three fields',
      [f('a', 'texte'), f('b', 'texte'), f('c', 'texte'), f('d', 'texte')],
      [],
      ['a', 'b', 'c'],
    ],
  ])('%s', (_nom, champs, colonnes, attendu) => {
    expect(colonnesCompactes({ champs, colonnes })).toEqual(attendu);
  });

  it.each([
    ['N° facture / devis', 'Réf.'],
    ['Numéro pièce', 'Réf.'],
    ['Date vente', 'Date'],
    ['Catégorie', 'Cat.'],
    ['Immatriculation véhicule', 'Véhicule'],
    ['Statut dossier', 'Statut'],
    ['Prix achat', 'Prix'],
    ['Prix vente (FCFA)', 'Prix'],
    ['Montant réellement versé', 'Versé'],
    ['Montant attendu', 'Attendu'],
    ['Reste à verser', 'Arriéré'],
    ['Total arriérés', 'Arriéré'],
    ['Solde net', 'Solde'],
    ['Coût total', 'Coût'],
    ['Montant entrée', 'Montant'],
    ['Coût unitaire', 'Coût unitaire'],
    ['Entrée caisse', 'Entrée caisse'],
    ['Profil client', 'Profil client'],
    ['Matériau / Outil / Peinture', 'Matériau'],
    ['Grossiste / Cimenterie / Dépôt', 'Grossiste'],
    ['Client / Chantier', 'Client'],
    ['Motif opération', 'Motif'],
    ['Ab / Cdefghijklmno', 'Ab / Cdefghi'],
    ['Total achat (FCFA)', 'Total achat'],
  ])('short header of %j is %j', (libelle, attendu) => expect(enteteCourt(libelle)).toBe(attendu));
});

describe('compact totals', () => {
  const champs: ChampModule[] = [
    { cle: 'code', libelle: 'Code', type: 'texte' },
    { cle: 'prix', libelle: 'Prix', type: 'montant' },
    { cle: 'valeur_stock', libelle: 'Valeur', type: 'calcule' },
  ];
  it('sums money columns, ignoring values that are not finite numbers, to two decimals', () => {
    const fiches = [{ prix: 0.1 }, { prix: '0.2' }, { prix: 'abc' }, { prix: undefined }, { prix: 1000 }];
    expect(totauxCompacts(fiches, { champs }, ['code', 'prix'])).toEqual(new Map([['prix', 1000.3]]));
  });
  it('has no totals row without money column or without records', () => {
    expect(totauxCompacts([{ valeur_stock: 5 }], { champs }, ['code', 'valeur_stock'])).toBeNull();
    expect(totauxCompacts([], { champs }, ['code', 'prix'])).toBeNull();
  });
});

describe('count line and indicator base', () => {
  const ex = (id: string) => ({ id, est_exemple: true });
  const reel = (id: string) => ({ id, est_exemple: false });
  it.each<[Fiche[], boolean, string]>([
    [[], true, '0 élément'],
    [[reel('a')], true, '1 élément'],
    [[reel('a'), reel('b')], true, '2 éléments'],
    [[ex('a'), ex('b'), ex('c'), ex('d')], true, '4 éléments (exemples)'],
    [[ex('a'), reel('b')], true, '2 éléments'],
    [[ex('a')], false, '1 élément (exemples) · Lecture seule'],
    [[], false, '0 élément · Lecture seule'],
  ])('%j (write %s) → %j', (fiches, ecrire, attendu) => expect(ligneCompte(fiches, ecrire)).toBe(attendu));

  it('uses the real records once there is one, else the examples', () => {
    expect(baseIndicateurs([ex('a'), ex('b')]).map((f) => f.id)).toEqual(['a', 'b']);
    expect(baseIndicateurs([ex('a'), reel('b'), { id: 'c' }]).map((f) => f.id)).toEqual(['b', 'c']);
  });
});

it('the fixture module is a real module shape', () => {
  expect(colonnesCompactes(MODULE_VENTE)).toEqual(['numero_facture', 'date_vente', 'prix_unitaire']);
});

describe('compact columns of the five modules', () => {
  it.each([
    ['module1', ['Code article', 'Matériau', 'Prix'], true],
    ['module2', ['Réf.', 'Date', 'Profil client'], false],
    ['module3', ['Code stock', 'Matériau', 'Coût unitaire'], true],
    ['module4', ['Réf.', 'Date', 'Total achat'], true],
    ['module5', ['Réf.', 'Date', 'Mouvement'], true],
  ])('%s shows %j, totals: %s', (id, entetes, totalise) => {
    const m = moduleParId(id)!;
    const colonnes = colonnesCompactes(m);
    expect(colonnes.map((k) => enteteCourt(m.champs.find((c) => c.cle === k)!.libelle))).toEqual(entetes);
    expect(totauxCompacts([{ id: 'x' }], m, colonnes) !== null).toBe(totalise);
  });
});

it('sorting then filtering gives the order of filtering then sorting', () => {
  const m = moduleParId('module2')!;
  const fiches: Fiche[] = Array.from({ length: 60 }, (_, i) => ({
    id: `v${i}`,
    nom_client: ['Éric', 'eric', 'Zoé', 'alain'][i % 4],
    quantite: i % 3,
    statut: i % 5 === 0 ? 'Crédit artisan' : 'Payée & Livrée',
  }));
  for (const colonne of ['nom_client', 'quantite'])
    for (const sens of ['asc', 'desc'] as const)
      expect(filtrerFiches(trierFiches(fiches, m, colonne, sens), 'eric', 'Crédit artisan', 'statut')).toEqual(
        trierFiches(filtrerFiches(fiches, 'eric', 'Crédit artisan', 'statut'), m, colonne, sens),
      );
});

describe('the compact amount and row marks come from the definitions', () => {
  it('the catalogue shows its selling price, not its purchase price', () => {
    expect(colonnesCompactes(moduleParId('module1')!)).toEqual(['code_article', 'designation', 'prix_unitaire']);
  });

  const stocks = moduleParId('module3')!;
  const catalogue = moduleParId('module1')!;
  it.each([
    [stocks, { quantite_stock: 6, seuil_alerte: 10, statut: 'Disponible' }, 'Stock bas'],
    [stocks, { quantite_stock: 10, seuil_alerte: 10 }, 'Stock bas'],
    [stocks, { quantite_stock: 11, seuil_alerte: 10, statut: 'Stock bas' }, null],
    [stocks, { quantite_stock: 0, seuil_alerte: 5 }, 'Rupture'],
    [stocks, { quantite_stock: '-2', seuil_alerte: '' }, 'Rupture'],
    [stocks, {}, 'Rupture'],
    [catalogue, { statut: 'Archivé' }, 'Archivé'],
    [catalogue, { statut: 'Disponible' }, null],
    [moduleParId('module2')!, { statut: 'Archivé' }, null],
  ])('%#: %j → %s', (m, fiche, texte) => {
    expect(marqueLigne(m, fiche)?.texte ?? null).toBe(texte);
  });

  it('says examples are left out only when real records stand beside them', () => {
    const ex = (id: string) => ({ id, est_exemple: true });
    const reel = (id: string) => ({ id, est_exemple: false });
    expect([exemplesExclus([ex('a'), reel('b')]), exemplesExclus([ex('a')]), exemplesExclus([reel('b')]), exemplesExclus([])]).toEqual([true, false, false, false]);
  });

  it('a cash record saved before the movement existed gets it computed, signed; others are kept as they are', () => {
    const caisse = moduleParId('module5')!;
    const ancienne = { id: 'a', montant_entree: 0, montant_sortie: 18000 };
    const recente = { id: 'b', montant_entree: 5, montant_sortie: 0, montant_mouvement: 5 };
    const [a, b] = completerCalcules(caisse, [ancienne, recente]);
    expect(a.montant_mouvement).toBe(-18000);
    expect(ancienne).not.toHaveProperty('montant_mouvement');
    expect(b).toBe(recente);
  });
});

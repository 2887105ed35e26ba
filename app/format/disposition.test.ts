import { describe, expect, it } from 'vitest';
import { MODULES } from '../definitions';
import type { ChampRendu, TypeChamp } from './champ';
import { colonnesEtroites, dispositionFormulaire, pourcentagesLigne, profilChamp } from './disposition';

const champsDe = (id: string) => {
  const module = MODULES.find((m) => m.id === id);
  if (!module) throw new Error(id);
  return module.champs;
};

/** Rows as [[key, percent], …] in order. */
function lignes(champs: readonly ChampRendu[]): [string, number][][] {
  const disposition = dispositionFormulaire(champs);
  const resultat: [string, number][][] = [];
  for (const c of champs) {
    const d = disposition[c.cle];
    (resultat[d.ligneIndex] ??= []).push([c.cle, d.pourcentage]);
  }
  return resultat;
}

describe('disposition large des formulaires du système', () => {
  it.each([
    ['module1', [
      [['code_article', 22], ['designation', 45], ['categorie', 33]],
      [['unite_vente', 25], ['prix_achat', 25], ['prix_unitaire', 25], ['marge_unitaire', 25]],
      [['garantie_ref', 50], ['statut', 50]],
      [['observations', 100]],
    ]],
    ['module2', [
      [['numero_facture', 29], ['date_vente', 28], ['type_client', 43]],
      [['nom_client', 45], ['code_article', 22], ['quantite', 11], ['prix_unitaire', 22]],
      [['montant_total', 34], ['montant_verse', 33], ['reste_a_payer', 33]],
      [['mode_paiement', 50], ['statut', 50]],
      [['observations', 100]],
    ]],
    ['module3', [
      [['code_stock', 22], ['designation', 45], ['rayon', 33]],
      [['unite', 33], ['quantite_stock', 17], ['seuil_alerte', 17], ['prix_unitaire', 33]],
      [['valeur_stock', 25], ['date_maj', 25], ['statut', 25], ['code_article', 25]],
      [['observations', 100]],
    ]],
    ['module4', [
      [['numero_achat', 22], ['date_achat', 22], ['fournisseur', 34], ['telephone', 22]],
      [['code_stock', 29], ['quantite', 14], ['prix_unitaire', 29], ['montant_total', 28]],
      [['montant_verse', 34], ['reste_a_payer', 33], ['statut', 33]],
      [['observations', 100]],
    ]],
    ['module5', [
      [['numero_piece', 29], ['date_operation', 28], ['type_operation', 43]],
      [['libelle_operation', 40], ['mode_paiement', 20], ['montant_entree', 20], ['montant_sortie', 20]],
      [['montant_mouvement', 50], ['statut', 50]],
      [['observations', 100]],
    ]],
  ])('%s', (id, attendu) => {
    expect(lignes(champsDe(id))).toEqual(attendu);
  });
});

describe('colonnes étroites des formulaires du système', () => {
  it.each([
    ['module1', [['marge_unitaire', 'garantie_ref']]],
    ['module2', [['mode_paiement', 'statut']]],
    ['module3', [['unite', 'quantite_stock'], ['valeur_stock', 'date_maj']]],
    ['module4', [['numero_achat', 'date_achat'], ['reste_a_payer', 'statut']]],
    ['module5', [['numero_piece', 'date_operation']]],
  ])('%s pairs %j and nothing else', (id, paires) => {
    const champs = champsDe(id);
    const colonnes = colonnesEtroites(champs, 'FCFA');
    const demi = champs.filter((c) => colonnes[c.cle] === 'half').map((c) => c.cle);
    expect(demi).toEqual(paires.flat());
    expect(Object.keys(colonnes).sort()).toEqual(champs.map((c) => c.cle).sort());
  });

  it('leaves a compatible field alone at the end full width', () => {
    const c = (cle: string): ChampRendu => ({ cle, libelle: 'Date', type: 'date' });
    expect(colonnesEtroites([c('a'), c('b'), c('c')])).toEqual({ a: 'half', b: 'half', c: 'full' });
  });
});

describe('pourcentages d’une ligne', () => {
  it.each([
    [[20, 20, 30], [29, 28, 43]],
    [[40, 20, 10, 20], [45, 22, 11, 22]],
    [[10, 20, 20], [20, 40, 40]],
    [[30], [100]],
    [[20, 30, 30, 20], [20, 30, 30, 20]],
    [[20, 20, 20], [34, 33, 33]],
    [[30, 30, 30, 20], [28, 27, 27, 18]], // sum 110 after a field moved up
    [[10, 10, 30, 30, 30], [10, 10, 26, 27, 27]], // floors at 10 exceed 100: points taken back from the largest
  ])('%j → %j', (poids, attendu) => {
    const parts = pourcentagesLigne(poids);
    expect(parts).toEqual(attendu);
    expect(parts.reduce((a, b) => a + b, 0)).toBe(100);
  });
});

describe('profil de largeur', () => {
  const f = (cle: string, type: TypeChamp, libelle = 'X', extra: Partial<ChampRendu> = {}): ChampRendu => ({
    cle,
    libelle,
    type,
    ...extra,
  });
  it.each<[ChampRendu, string, number]>([
    [f('notes', 'texte'), 'genereux', 30],
    [f('commentaires', 'texte'), 'pleine_largeur', 100],
    [f('x', 'textarea'), 'pleine_largeur', 100],
    [f('nb_places', 'texte'), 'compact', 10],
    [f('quantite', 'montant'), 'compact', 10],
    [f('x', 'texte', "Âge de l'age"), 'compact', 10],
    [f('x', 'texte', 'Agence'), 'genereux', 30],
    [f('kilometrage', 'entier'), 'modere', 20],
    [f('reste', 'entier'), 'genereux', 30],
    [f('nombre', 'entier'), 'compact', 10],
    [f('code_client', 'texte'), 'modere', 20],
    [f('codex', 'texte'), 'modere', 20],
    [f('x', 'reference'), 'modere', 20],
    [f('choix', 'select', 'X', { options: ['a'.repeat(25)] }), 'genereux', 30],
    [f('service', 'select', 'X', { options: ['a'] }), 'genereux', 30],
    [f('choix', 'select', 'X', { options: ['a'] }), 'modere', 20],
    [f('client_nom', 'texte'), 'etendu', 40],
    [f('x', 'texte', 'Nom complet du client'), 'etendu', 40],
    [f('x', 'texte', 'Adresse'), 'genereux', 30],
    [f('x', 'texte', 'Ville natale'), 'modere', 20],
    [f('x', 'texte', 'Telephone fixe'), 'modere', 20],
    [f('x', 'texte', 'X', { court: true }), 'modere', 20],
    [f('x', 'texte'), 'genereux', 30],
  ])('%j → %s %i', (c, profil, poids) => {
    expect(profilChamp(c)).toEqual({ profil, poidsBase: poids });
  });
});

describe('rééquilibrage', () => {
  const f = (cle: string, type: TypeChamp): ChampRendu => ({ cle, libelle: cle, type });
  it('moves a lone narrow field up into the row before when it fits within 115', () => {
    // 40 + 40 close the row at 80; 30 would make 110 > 100, so it starts a row, then moves up.
    const champs = [f('client_nom', 'texte'), f('designation', 'texte'), f('divers', 'texte')];
    expect(lignes(champs)).toEqual([[['client_nom', 37], ['designation', 36], ['divers', 27]]]);
  });

  it('never moves a field next to a full-width row', () => {
    const champs = [f('observations', 'textarea'), f('date_x', 'date')];
    expect(lignes(champs)).toEqual([[['observations', 100]], [['date_x', 100]]]);
  });
});

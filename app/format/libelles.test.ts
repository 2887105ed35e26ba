import { describe, expect, it } from 'vitest';
import { MODULES } from '../definitions';
import type { ChampRendu, TypeChamp } from './champ';
import { capitaliser, largeurEm, libelleChamp, TELEPHONE_EXEMPLE } from './libelles';

const champ = (cle: string, libelle: string, type: TypeChamp = 'texte', extra: Partial<ChampRendu> = {}): ChampRendu => ({
  cle,
  libelle,
  type,
  ...extra,
});

const champDuSysteme = (cle: string, table: string) => {
  const module = MODULES.find((m) => m.table === table);
  const trouve = module?.champs.find((c) => c.cle === cle);
  if (!trouve) throw new Error(`${table}.${cle} absent`);
  return trouve;
};

describe('libellé affiché', () => {
  it.each([
    ['designation', 'catalogue_quincaillerie', 'Matériau / Outil /'],
    ['designation', 'stocks_quincaillerie', 'Matériau / Outil'],
    ['fournisseur', 'achats_grossistes', 'Grossiste / Cimenterie'],
    ['observations', 'catalogue_quincaillerie', 'Caractéristiques'],
    ['prix_achat', 'catalogue_quincaillerie', 'Prix achat (FCFA)'],
    ['montant_total', 'ventes_quincaillerie', 'Total TTC (FCFA)'],
    ['reste_a_payer', 'achats_grossistes', 'Reste dû (FCFA)'],
    ['valeur_stock', 'stocks_quincaillerie', 'Valeur stock'],
    ['marge_unitaire', 'catalogue_quincaillerie', 'Marge unitaire'],
    ['numero_facture', 'ventes_quincaillerie', 'N° facture / devis'],
  ])('%s of %s reads %j', (cle, table, attendu) => {
    expect(libelleChamp(champDuSysteme(cle, table)).label).toBe(attendu);
  });

  it.each([
    // the currency follows the installation
    [champ('prix', 'Prix', 'montant'), 'CDF', 'Prix (CDF)'],
    [champ('prix', 'Prix', 'montant'), '', 'Prix'],
    // currency mentions in parentheses are replaced by the installation's
    [champ('prix', 'Prix de vente ( XAF )', 'montant'), 'FCFA', 'Prix de vente (FCFA)'],
    [champ('prix', 'Prix (montant en FCFA)', 'montant'), 'FCFA', 'Prix (FCFA)'],
    [champ('poids', 'Poids (kg)'), 'FCFA', 'Poids (kg)'],
    // cut at a list separator when long
    [champ('x', 'adresse complète, quartier et ville'), 'FCFA', 'Adresse complète'],
    // words within 22 characters, trailing small word dropped
    [champ('x', 'Nom du responsable de la structure'), 'FCFA', 'Nom du responsable'],
    // a first word longer than 22 keeps the long label
    [champ('x', 'Anticonstitutionnellement'), 'FCFA', 'Anticonstitutionnellement'],
    // short words are taken while the text is under 6 characters
    [champ('x', 'N° A B Cdefghijklmnopqrstuvwxyz'), 'FCFA', 'N° A B'],
    // no label: the key
    [champ('code_x', '  '), 'FCFA', 'Code_x'],
  ])('%j with currency %j reads %j', (c, devise, attendu) => {
    expect(libelleChamp(c, devise).label).toBe(attendu);
  });
});

describe('aide, exemple de saisie et info-bulle', () => {
  it.each([
    [champ('prix', 'Prix', 'montant'), 'Chiffres uniquement (espaces auto)', 'Ex. 25 000'],
    [champ('qte', 'Quantité', 'entier'), 'Renseigner : quantité', 'Ex. 1'],
    [champ('taux', 'Taux', 'decimal'), 'Renseigner : taux', 'Ex. 10,5'],
    [champ('total', 'Total', 'calcule'), 'Calcul automatique en temps réel', 'Saisir total'],
    [champ('cat', 'Catégorie', 'select'), 'Choisir une option', 'Saisir catégorie'],
    [champ('statut', 'État', 'statut'), 'Choisir une option', 'Saisir état'],
    [champ('obs', 'Notes', 'textarea'), 'Notes facultatives', 'Précisions ou notes (facultatif)'],
    [champ('telephone', 'Téléphone'), 'Renseigner : téléphone', `Ex. ${TELEPHONE_EXEMPLE}`],
    [champ('whatsapp_client', 'WhatsApp'), 'Renseigner : whatsapp', `Ex. ${TELEPHONE_EXEMPLE}`],
    [champ('poids', 'Poids (en kilos)'), 'En kilos', 'Saisir poids (en kilos)'],
    [champ('prix', 'Prix (fcfa)', 'montant'), 'Chiffres uniquement (espaces auto)', 'Ex. 25 000'],
    [champ('code', 'Code (auto)'), 'Renseigner : code (auto)', 'Saisir code (auto)'],
  ])('%j', (c, hint, placeholder) => {
    const l = libelleChamp(c);
    expect([l.hint, l.placeholder, l.tooltip]).toEqual([hint, placeholder, `${l.labelComplet} — ${hint}`]);
  });
});

describe('largeur estimée et demi-colonne', () => {
  it.each([
    ['MW@#%', 4.6],
    ['AÉÜ', 2.04],
    ['mw', 1.56],
    ["il1!.,;:'’|()[] ", 5.12],
    ['frtj-/', 2.52],
    ['aé*', 1.68],
    ['', 0],
  ])('%j measures %f em', (texte, em) => {
    expect(largeurEm(texte)).toBe(em);
  });

  it('counts " *" of a required field in the width', () => {
    expect(libelleChamp(champ('unite', 'Unité vente', 'texte', { obligatoire: true })).largeurEmEstimee).toBe(
      largeurEm('Unité vente *'),
    );
  });

  it.each<[ChampRendu, boolean]>([
    [champ('d', 'Date', 'date'), true],
    [champ('n', 'Nom', 'texte'), false],
    [champ('n', 'Nom', 'texte', { court: true }), true],
    [champ('r', 'Réf', 'reference', { court: true }), false],
    [champ('o', 'Obs', 'textarea', { court: true }), false],
    [champ('s', 'Choix', 'select', { options: ['Court', '12345678901234567890'] }), true],
    [champ('s', 'Choix', 'select', { options: ['Court', '123456789012345678901'] }), false],
    [champ('p', 'Prix achat', 'montant', { obligatoire: true }), false], // "Prix achat (FCFA) *" is 9.52 em
    [champ('p', 'Prix achat', 'montant'), false], // 8.64 em, just over
    [champ('p', 'Prix', 'montant', { obligatoire: true }), true],
  ])('%j may share a narrow row: %s', (c, attendu) => {
    expect(libelleChamp(c).compatibleDemiColonne).toBe(attendu);
  });
});

it.each([
  ['  bonjour ', 'Bonjour'],
  ['élan', 'Élan'],
  ['', ''],
])('capitalise %j → %j', (t, attendu) => {
  expect(capitaliser(t)).toBe(attendu);
});

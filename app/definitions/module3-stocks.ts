import { documentA4 } from './communs';
import { aujourdhui, numerotationCode } from './generateurs';
import { compterTout, compterStatut, sommeHorsAnnulees } from './indicateurs';
import { nombre, positif } from './nombres';
import type { DefinitionModule, Fiche } from './types';

/** "Stock bas" counts whatever the quantity; otherwise quantity ≤ threshold, empty values as 0. */
function articlesEnAlerte(fiches: readonly Fiche[]): number {
  return fiches.filter((f) => f.statut === 'Stock bas' || nombre(f.quantite_stock) <= nombre(f.seuil_alerte)).length;
}

export const MODULE_STOCKS: DefinitionModule = {
  id: 'module3',
  nom: 'Stocks magasin, dépôt et alertes rupture',
  nomCourt: 'Stocks Dépôt',
  icone: 'document',
  table: 'stocks_quincaillerie',
  objetCentral: 'Référence en stock',
  champs: [
    { cle: 'code_stock', libelle: 'Code stock', type: 'texte', obligatoire: true, court: true, auto: numerotationCode('STO') },
    { cle: 'designation', libelle: 'Matériau / Outil en stock', type: 'texte', obligatoire: true },
    {
      cle: 'rayon',
      libelle: 'Rayon / Dépôt',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Dépôt Ciment & Fer',
        'Parc Tôles & Bois',
        'Rayon Peinture & Plomberie',
        'Vitrine Outillage Électrique',
        'Bacs Clous & Visserie',
      ],
    },
    {
      cle: 'unite',
      libelle: 'Unité',
      type: 'select',
      obligatoire: true,
      court: true,
      options: ['Sacs', 'Feuilles / Barres', 'Kg / Cartons', 'Seaux / Pots', 'Pièces'],
    },
    { cle: 'quantite_stock', libelle: 'Stock actuel', type: 'entier', obligatoire: true, court: true },
    { cle: 'seuil_alerte', libelle: 'Seuil mini', type: 'entier', obligatoire: true, court: true },
    { cle: 'prix_unitaire', libelle: 'Coût unitaire', type: 'montant', obligatoire: true, court: true },
    {
      cle: 'valeur_stock',
      libelle: 'Valeur stock',
      type: 'calcule',
      court: true,
      calcule: (f) => positif(nombre(f.quantite_stock) * nombre(f.prix_unitaire)),
    },
    { cle: 'date_maj', libelle: 'Date inventaire', type: 'date', obligatoire: true, court: true, auto: aujourdhui },
    {
      cle: 'statut',
      libelle: 'État stock',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Disponible', 'Stock bas', 'Urgent à commander', 'Rupture'],
    },
    // Optional, and absent from older files: the catalogue article whose sales take from this stock.
    { cle: 'code_article', libelle: 'Article catalogue', type: 'reference', court: true, reference: 'catalogue_quincaillerie' },
    { cle: 'observations', libelle: 'Emplacement & contrôle', type: 'textarea' },
  ],
  colonnes: ['code_stock', 'designation', 'rayon', 'quantite_stock', 'seuil_alerte', 'prix_unitaire'],
  triDefaut: { colonne: 'quantite_stock', sens: 'asc' },
  indicateurs: [
    { libelle: 'Valeur totale du stock', formule: sommeHorsAnnulees('valeur_stock'), estMontant: true },
    { libelle: 'Articles en alerte stock', formule: articlesEnAlerte, estMontant: false },
    { libelle: 'Stocks Dépôt (Disponible)', formule: compterStatut('Disponible'), estMontant: false },
    { libelle: 'Total stocks dépôt', formule: compterTout, estMontant: false },
  ],
  documents: [documentA4('inventaire-quincaillerie-a4', 'Inventaire valorisé magasin, dépôt et alertes stock A4')],
  exemples: [
    {
      code_stock: 'STK-FRL-001',
      designation: 'Ciment Portland CPJ 42.5 (Sacs 50 kg)',
      code_article: 'ART-FRL-001',
      rayon: 'Dépôt Ciment & Fer',
      unite: 'Sacs',
      quantite_stock: 120,
      seuil_alerte: 40,
      prix_unitaire: 4300,
      date_maj: '29/11/2026',
      statut: 'Disponible',
      observations: '3 palettes complètes sous bâche sèche ; rotation FIFO respectée.',
    },
    {
      code_stock: 'STK-FRL-002',
      designation: 'Clous Pointes Acier 80 mm & 100 mm (Cartons 25 kg)',
      rayon: 'Bacs Clous & Visserie',
      unite: 'Kg / Cartons',
      quantite_stock: 6,
      seuil_alerte: 10,
      prix_unitaire: 19500,
      date_maj: '29/11/2026',
      statut: 'Stock bas',
      observations: 'Forte demande des charpentiers en fin de mois ; réassort 15 cartons à prévoir.',
    },
    {
      code_stock: 'STK-FRL-003',
      designation: 'Tuyaux PVC Pression Ø 100 mm + Coudes & Colle',
      rayon: 'Rayon Peinture & Plomberie',
      unite: 'Feuilles / Barres',
      quantite_stock: 42,
      seuil_alerte: 15,
      prix_unitaire: 3200,
      date_maj: '29/11/2026',
      statut: 'Disponible',
      observations: 'Rack plomberie rangé par diamètre (Ø 32, 63, 100, 110 mm).',
    },
  ],
  parametres: [],
  stock: {
    quantite: 'quantite_stock',
    seuil: 'seuil_alerte',
    unite: 'unite',
    rupture: 'Rupture',
    bas: 'Stock bas',
    disponible: 'Disponible',
  },
};

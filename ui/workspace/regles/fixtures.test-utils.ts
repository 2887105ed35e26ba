import type { ChampModule, ModuleEspace } from '../types';

/** A small module in the shape of the real ones, for the pure rules' tests. */
export const CHAMPS_VENTE: ChampModule[] = [
  { cle: 'numero_facture', libelle: 'N° facture / devis', type: 'texte', obligatoire: true, auto: () => 'VEN-2026-0001' },
  { cle: 'date_vente', libelle: 'Date vente', type: 'date', obligatoire: true },
  { cle: 'nom_client', libelle: 'Client / Chantier', type: 'texte', obligatoire: true },
  { cle: 'quantite', libelle: 'Quantité', type: 'entier', obligatoire: true },
  { cle: 'prix_unitaire', libelle: 'Prix unitaire', type: 'montant', obligatoire: true },
  {
    cle: 'montant_total',
    libelle: 'Total TTC',
    type: 'calcule',
    calcule: (f) => Math.max(0, Number(f.quantite || 0) * Number(f.prix_unitaire || 0)),
  },
  { cle: 'marge_unitaire', libelle: 'Marge unitaire', type: 'calcule', calcule: () => 0 },
  { cle: 'statut', libelle: 'État facture', type: 'statut', options: ['Payée & Livrée', 'Crédit artisan'] },
  { cle: 'observations', libelle: 'Livraison & chantier', type: 'textarea' },
];

export const MODULE_VENTE: ModuleEspace = {
  id: 'module2',
  nom: 'Ventes',
  table: 'ventes',
  objetCentral: 'Vente / Facture',
  champs: CHAMPS_VENTE,
  colonnes: ['numero_facture', 'date_vente', 'nom_client', 'quantite', 'prix_unitaire', 'montant_total'],
  triDefaut: { colonne: 'date_vente', sens: 'desc' },
  indicateurs: [],
  icone: 'paiement',
  documents: [],
  exemples: [],
  parametres: [],
};

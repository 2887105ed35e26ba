import { documentA4, MODES_PAIEMENT } from './communs';
import { aujourdhui, numerotationCode } from './generateurs';
import { compterStatut, compterTout, sommeHorsAnnulees } from './indicateurs';
import { nombre, positif } from './nombres';
import type { DefinitionModule } from './types';

/** A sale still at the quote stage: printed as a quote, counted in no money sum. */
export const STATUT_DEVIS = 'Devis en attente';

export const MODULE_VENTES: DefinitionModule = {
  id: 'module2',
  nom: 'Ventes comptoir, devis chantier et factures',
  nomCourt: 'Ventes & Devis',
  icone: 'paiement',
  table: 'ventes_quincaillerie',
  objetCentral: 'Vente / Facture',
  champs: [
    { cle: 'numero_facture', libelle: 'N° facture / devis', type: 'texte', obligatoire: true, court: true, auto: numerotationCode('VEN') },
    { cle: 'date_vente', libelle: 'Date vente', type: 'date', obligatoire: true, court: true, auto: aujourdhui },
    {
      cle: 'type_client',
      libelle: 'Profil client',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Artisan / Maçon / Plombier',
        'Particulier auto-constructeur',
        'Chef de chantier / Entreprise',
        'Client comptoir',
      ],
    },
    { cle: 'nom_client', libelle: 'Client / Chantier', type: 'texte', obligatoire: true },
    { cle: 'code_article', libelle: 'Article vendu', type: 'reference', obligatoire: true, court: true, reference: 'catalogue_quincaillerie' },
    { cle: 'quantite', libelle: 'Quantité', type: 'entier', obligatoire: true, court: true },
    { cle: 'prix_unitaire', libelle: 'Prix unitaire', type: 'montant', obligatoire: true, court: true },
    {
      cle: 'montant_total',
      libelle: 'Total TTC',
      type: 'calcule',
      court: true,
      calcule: (f) => positif(nombre(f.quantite) * nombre(f.prix_unitaire)),
    },
    { cle: 'montant_verse', libelle: 'Encaissé', type: 'montant', obligatoire: true, court: true },
    {
      cle: 'reste_a_payer',
      libelle: 'Reste à payer',
      type: 'calcule',
      court: true,
      calcule: (f) => positif(positif(nombre(f.quantite) * nombre(f.prix_unitaire)) - nombre(f.montant_verse)),
    },
    { cle: 'mode_paiement', libelle: 'Paiement', type: 'select', obligatoire: true, court: true, options: MODES_PAIEMENT },
    {
      cle: 'statut',
      libelle: 'État facture',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Payée & Livrée', STATUT_DEVIS, 'Acompte versé', 'Crédit artisan'],
    },
    { cle: 'observations', libelle: 'Livraison & chantier', type: 'textarea' },
  ],
  colonnes: ['numero_facture', 'date_vente', 'type_client', 'nom_client', 'code_article', 'quantite'],
  triDefaut: { colonne: 'date_vente', sens: 'desc' },
  indicateurs: [
    { libelle: "Chiffre d'affaires ventes", formule: sommeHorsAnnulees('montant_total', [STATUT_DEVIS]), estMontant: true },
    { libelle: 'Crédits clients à recouvrer', formule: sommeHorsAnnulees('reste_a_payer', [STATUT_DEVIS]), estMontant: true },
    { libelle: 'Factures payées & livrées', formule: compterStatut('Payée & Livrée'), estMontant: false },
    { libelle: 'Total ventes & devis', formule: compterTout, estMontant: false },
  ],
  documents: [documentA4('facture-devis-quincaillerie-a4', 'Facture / Devis chantier et bon de livraison A4')],
  documentsSelonStatut: [
    { statut: STATUT_DEVIS, titre: 'Devis', validiteJours: 30, champDate: 'date_vente', champsOmis: ['montant_verse', 'reste_a_payer', 'mode_paiement'] },
  ],
  exemples: [
    {
      numero_facture: 'FAC-FRL-101',
      date_vente: '29/11/2026',
      type_client: 'Particulier auto-constructeur',
      nom_client: 'Client particulier — Chantier Villa Djiri',
      code_article: 'ART-FRL-001',
      quantite: 25,
      prix_unitaire: 5000,
      montant_verse: 125000,
      mode_paiement: 'MTN Mobile Money',
      statut: 'Payée & Livrée',
      observations: 'Enlèvement immédiat par tricycle devant la boutique ; bon signé.',
    },
    {
      numero_facture: 'FAC-FRL-102',
      date_vente: '29/11/2026',
      type_client: 'Artisan / Maçon / Plombier',
      nom_client: 'Maître charpentier (toiture)',
      code_article: 'ART-FRL-002',
      quantite: 30,
      prix_unitaire: 6200,
      montant_verse: 140000,
      mode_paiement: 'Espèces',
      statut: 'Crédit artisan',
      observations: 'Reliquat de 46 000 FCFA à solder samedi à la réception de la toiture.',
    },
    {
      numero_facture: 'FAC-FRL-103',
      date_vente: '29/11/2026',
      type_client: 'Client comptoir',
      nom_client: 'Cliente comptoir (Rénovation salon)',
      code_article: 'ART-FRL-003',
      quantite: 2,
      prix_unitaire: 21500,
      montant_verse: 43000,
      mode_paiement: 'Airtel Money',
      statut: 'Payée & Livrée',
      observations: '2 seaux peinture blanc satiné + 2 rouleaux offerts en remise fidélité.',
    },
  ],
  parametres: [],
};

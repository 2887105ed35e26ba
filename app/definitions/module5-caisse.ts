import { documentA4, MODES_PAIEMENT } from './communs';
import { aujourdhui, numerotationCode } from './generateurs';
import { compterStatut, sommeHorsAnnulees, soldeHorsAnnulees } from './indicateurs';
import { nombre } from './nombres';
import type { DefinitionModule } from './types';

export const MODULE_CAISSE: DefinitionModule = {
  id: 'module5',
  nom: 'Caisse journalière, charges et trésorerie',
  nomCourt: 'Caisse & Résultat',
  icone: 'banque',
  table: 'caisse_quincaillerie',
  objetCentral: 'Opération caisse',
  champs: [
    { cle: 'numero_piece', libelle: 'N° pièce', type: 'texte', obligatoire: true, court: true, auto: numerotationCode('CAI') },
    { cle: 'date_operation', libelle: 'Date opération', type: 'date', obligatoire: true, court: true, auto: aujourdhui },
    {
      cle: 'type_operation',
      libelle: 'Type opération',
      type: 'select',
      obligatoire: true,
      court: true,
      options: [
        'Recette ventes comptoir',
        'Recouvrement crédit artisan',
        'Transport & Manutention',
        'Salaires & Primes vendeurs',
        'Loyer / Électricité / Gardiennage',
        'Dépôt banque / Épargne',
      ],
    },
    { cle: 'libelle_operation', libelle: 'Motif opération', type: 'texte', obligatoire: true },
    { cle: 'mode_paiement', libelle: 'Mode paiement', type: 'select', obligatoire: true, court: true, options: MODES_PAIEMENT },
    { cle: 'montant_entree', libelle: 'Entrée caisse', type: 'montant', obligatoire: true, court: true, zeroParDefaut: true },
    { cle: 'montant_sortie', libelle: 'Sortie caisse', type: 'montant', obligatoire: true, court: true, zeroParDefaut: true },
    {
      // Signed: an exit shows below zero in the list, so one column tells both sides.
      cle: 'montant_mouvement',
      libelle: 'Mouvement caisse',
      type: 'calcule',
      court: true,
      calcule: (f) => nombre(f.montant_entree) - nombre(f.montant_sortie),
    },
    {
      cle: 'statut',
      libelle: 'Validation',
      type: 'statut',
      obligatoire: true,
      court: true,
      options: ['Validé', 'En attente', 'Justificatif manquant'],
    },
    { cle: 'observations', libelle: 'Notes de clôture', type: 'textarea' },
  ],
  colonnes: ['numero_piece', 'date_operation', 'type_operation', 'libelle_operation', 'mode_paiement', 'montant_mouvement'],
  triDefaut: { colonne: 'date_operation', sens: 'desc' },
  indicateurs: [
    { libelle: 'Recettes & recouvrements', formule: sommeHorsAnnulees('montant_entree'), estMontant: true },
    { libelle: 'Charges & sorties', formule: sommeHorsAnnulees('montant_sortie'), estMontant: true },
    { libelle: 'Solde net caisse', formule: soldeHorsAnnulees('montant_entree', 'montant_sortie'), estMontant: true },
    { libelle: 'Opérations validées', formule: compterStatut('Validé'), estMontant: false },
  ],
  documents: [documentA4('cloture-caisse-quincaillerie-a4', 'Journal de caisse et clôture journalière quincaillerie A4')],
  exemples: [
    {
      numero_piece: 'CAI-FRL-301',
      date_operation: '29/11/2026',
      type_operation: 'Recette ventes comptoir',
      libelle_operation: 'Ventes comptoir matin & après-midi (ciment, tôles, visserie)',
      mode_paiement: 'Espèces',
      montant_entree: 318000,
      montant_sortie: 0,
      statut: 'Validé',
      observations: 'Billetage vérifié à 18h30 avec le magasinier principal.',
    },
    {
      numero_piece: 'CAI-FRL-302',
      date_operation: '29/11/2026',
      type_operation: 'Transport & Manutention',
      libelle_operation: 'Déchargement camion 100 sacs ciment + transport tricycles',
      mode_paiement: 'Espèces',
      montant_entree: 0,
      montant_sortie: 18000,
      statut: 'Validé',
      observations: "Reçu signé par le chef d'équipe des manutentionnaires.",
    },
    {
      numero_piece: 'CAI-FRL-303',
      date_operation: '29/11/2026',
      type_operation: 'Recouvrement crédit artisan',
      libelle_operation: 'Encaissements Mobile Money du jour + solde chantier Djiri',
      mode_paiement: 'MTN Mobile Money',
      montant_entree: 168000,
      montant_sortie: 0,
      statut: 'Validé',
      observations: "Concordance exacte avec les SMS opérateur et souches factures.",
    },
  ],
  parametres: [],
};

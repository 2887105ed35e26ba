import type { RequeteDocument } from '../requete';

/**
 * A short list drawn and thrown away, a few times, ahead of the user's first document: the engine's
 * code is compiled and run warm and its fonts read (they are kept) while the user is still choosing.
 */
export const REQUETE_PREPARATION: RequeteDocument = {
  titre: 'Préparation',
  reference: 'P-1',
  dateDocument: '01/01/2026',
  structure: {},
  entetes: ['N°', 'Date', 'Client', 'Désignation', 'Quantité', 'Prix', 'Montant', 'Statut'],
  lignes: Array.from({ length: 30 }, (_, i) => [
    `P-${String(i + 1).padStart(5, '0')}`,
    '01/01/2026',
    `Chantier ${i + 1} quartier ${i % 2 ? 'Nord' : 'Sud'}`,
    `Ciment, tôle et fer n° ${i + 1}`,
    String(1 + (i % 9)),
    '4 500 FCFA',
    `${4500 * (1 + (i % 9))} FCFA`,
    i % 3 ? 'Payée & Livrée' : 'Devis',
  ]),
  ligneTotaux: ['', '', '', '', '150', '', '675 000 FCFA', ''],
  alignements: ['left', 'left', 'left', 'left', 'right', 'right', 'right', 'left'],
  signable: true,
  orientation: 'landscape',
};

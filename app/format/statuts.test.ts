import { expect, it } from 'vitest';
import { couleurStatut } from './statuts';

it.each([
  ['Payée & Livrée', 'vert'],
  ['Payé comptant', 'vert'],
  ['Validé', 'vert'],
  ['En service', 'vert'],
  ['Devis en attente', 'orange'],
  ['En attente', 'orange'],
  ['Stock bas', 'orange'],
  ['Livraison en cours', 'orange'],
  ['Commande suspendue', 'rouge'],
  ['Annulée', 'rouge'],
  ['Archivé', 'gris'],
  ['ARCHIVÉ', 'gris'],
  ['Payé en retard', 'vert'], // the first matching group wins
  ['Disponible', null],
  ['Tarif chantier', null],
  ['Sur commande', null],
  ['Acompte versé', null],
  ['Crédit artisan', null],
  ['Urgent à commander', null],
  ['Rupture', null],
  ['Crédit grossiste', null],
  ['Justificatif manquant', null],
  ['', null],
  [undefined, null],
])('status %j is coloured %j', (statut, couleur) => {
  expect(couleurStatut(statut)).toBe(couleur);
});

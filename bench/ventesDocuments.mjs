// The sales the A4 documents benchmarks print (in Chromium and in the window): n records of 13 fields.
export function ventes(n) {
  return Array.from({ length: n }, (_, i) => ({
    id: `v-${i}`,
    numero_facture: `VEN-${String(i + 1).padStart(5, '0')}`,
    date_vente: '01/12/2026',
    type_client: 'Artisan / Maçon / Plombier',
    nom_client: `Chantier ${i + 1} quartier Poto-Poto`,
    code_article: 'ART-FRL-001',
    quantite: 1 + (i % 9),
    prix_unitaire: 4500,
    montant_total: 4500 * (1 + (i % 9)),
    montant_verse: 4500,
    reste_a_payer: 4500 * (i % 9),
    mode_paiement: 'Espèces',
    statut: 'Payée & Livrée',
  }));
}

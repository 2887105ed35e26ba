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

// In the window (WebDriver's asynchronous script, the sales as its first argument): replaces the
// sales table's records by these, written straight into the store as an import would leave them.
export const SCRIPT_ECRIRE_VENTES = `const db = await new Promise((ok, ko) => { const r = indexedDB.open('zelvar_com_zelvar_ferrolia'); r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
     const tx = db.transaction('ventes_quincaillerie', 'readwrite');
     const t = tx.objectStore('ventes_quincaillerie');
     t.clear();
     const maintenant = new Date().toISOString();
     for (const f of args[0]) t.put({ op_uuid: crypto.randomUUID(), version_enregistrement: 1, cree_le: maintenant, modifie_le: maintenant, est_exemple: false, est_formation: false, ...f });
     await new Promise((ok, ko) => { tx.oncomplete = ok; tx.onerror = () => ko(tx.error); });
     db.close();`;

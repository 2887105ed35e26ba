/**
 * The home screen's day recomputed over tables held in memory: `chiffresDuJour` and `serieJours`
 * over 10 000 sales, 5 000 cash-book records, 2 000 purchases and 1 000 stock records (goal: at most
 * 30 ms), beside the bare sum of the same amounts over the same arrays.
 *   npx vite-node bench/journee-bench.ts [runs]
 */
import { MODULES } from '../app/definitions';
import type { Fiche } from '../app/definitions/types';
import { chiffresDuJour, jourLocal, joursPrecedents, rolesJournee, serieJours, type TablesJournee } from '../app/journee';

const tours = Number(process.argv[2] ?? 30);
const roles = rolesJournee(MODULES)!;
const jour = jourLocal(new Date());
const jours = joursPrecedents(jour, 60);
const modes = ['Espèces', 'MTN Mobile Money', 'Airtel Money', 'Orange Money', 'Wave'];
const clients = Array.from({ length: 400 }, (_, i) => `Client ${i}`);
const fige = (f: Fiche) => Object.freeze(f);

const ventes = Array.from({ length: 10_000 }, (_, i) =>
  fige({
    id: `v${i}`,
    numero_facture: `FAC-${i}`,
    date_vente: jours[i % jours.length],
    nom_client: clients[i % clients.length],
    mode_paiement: modes[i % modes.length],
    montant_total: 1000 + (i % 97) * 500,
    montant_verse: 1000 + (i % 97) * 400,
    reste_a_payer: (i % 97) * 100,
    statut: i % 13 === 0 ? 'Devis en attente' : i % 7 === 0 ? 'Crédit artisan' : 'Payée & Livrée',
    est_exemple: false,
    est_formation: false,
  }),
);
const caisse = Array.from({ length: 5_000 }, (_, i) =>
  fige({ id: `c${i}`, date_operation: jours[i % jours.length], mode_paiement: modes[i % modes.length], montant_entree: i % 3 === 0 ? 0 : 5000, montant_sortie: i % 3 === 0 ? 2000 : 0, type_operation: 'Recette ventes comptoir', statut: 'Validé', est_formation: false }),
);
const achats = Array.from({ length: 2_000 }, (_, i) =>
  fige({ id: `a${i}`, date_achat: jours[i % jours.length], fournisseur: `Fournisseur ${i % 50}`, montant_total: 80000, montant_verse: 50000, reste_a_payer: i % 4 === 0 ? 30000 : 0, statut: 'Acompte versé', est_formation: false }),
);
const stock = Array.from({ length: 1_000 }, (_, i) => fige({ id: `s${i}`, quantite_stock: i % 40, seuil_alerte: 10, statut: 'Disponible', est_formation: false }));
const tables: TablesJournee = { ventes: Object.freeze(ventes), achats: Object.freeze(achats), caisse: Object.freeze(caisse), stock: Object.freeze(stock) };

function mesurer(f: () => unknown): { mediane: number; p95: number } {
  for (let i = 0; i < 5; i++) f();
  const durees: number[] = [];
  for (let i = 0; i < tours; i++) {
    const t0 = performance.now();
    f();
    durees.push(performance.now() - t0);
  }
  durees.sort((a, b) => a - b);
  return { mediane: durees[Math.floor(durees.length / 2)]!, p95: durees[Math.min(durees.length - 1, Math.floor(durees.length * 0.95))]! };
}

let puits = 0;
const journee = mesurer(() => {
  const c = chiffresDuJour(tables, roles, jour);
  const s = serieJours(tables, roles, jour);
  puits += c.ventesDuJour + s.length;
});
const nue = mesurer(() => {
  let s = 0;
  for (const f of ventes) s += Number(f.montant_total) + Number(f.montant_verse);
  for (const f of caisse) s += Number(f.montant_entree) - Number(f.montant_sortie);
  puits += s;
});
const ms = (n: number) => `${n.toFixed(2)} ms`;
console.log(`Journée (chiffresDuJour + serieJours), 10 000 ventes, 5 000 caisse, 2 000 achats, 1 000 stocks : médiane ${ms(journee.mediane)}, p95 ${ms(journee.p95)} (objectif ≤ 30 ms)`);
console.log(`Somme nue des mêmes montants : médiane ${ms(nue.mediane)}, p95 ${ms(nue.p95)} ; rapport ${(journee.mediane / nue.mediane).toFixed(1)}×`);
if (puits === 0.5) console.log('');

/**
 * The store's benchmark, run inside a real browser page: the runner (store-bench.mjs) builds this
 * page, opens it in Chromium and calls `window.bancStore`.
 */
import Dexie from 'dexie';
import {
  base,
  enregistrerFiche,
  lireTable,
  ouvrirBase,
  supprimerBase,
  verifierJournal,
  type Durabilite,
  type FicheStockee,
} from '../../app/store';
import { sha256Hex } from '../../app/crypto/sha256';
import { ouvertureEcran, remplirJournal, verificationSurveillee, type FiguresVerification } from './journal';

export interface Mesure {
  mediane: number;
  p95: number;
  min: number;
  max: number;
  n: number;
}

function mesure(durees: number[]): Mesure {
  const triees = [...durees].sort((a, b) => a - b);
  const rang = (q: number) => triees[Math.min(triees.length - 1, Math.floor(q * triees.length))];
  return { mediane: rang(0.5), p95: rang(0.95), min: triees[0], max: triees[triees.length - 1], n: triees.length };
}

async function chronometrer(operation: () => Promise<unknown>): Promise<number> {
  const debut = performance.now();
  await operation();
  return performance.now() - debut;
}

async function baseVide(durabilite: Durabilite): Promise<void> {
  await supprimerBase();
  await ouvrirBase(durabilite).open();
}

/** Median time of one journaled `enregistrerFiche` (new sale, computed-field sized record). */
async function sauvegardes(durabilite: Durabilite, n: number): Promise<Mesure> {
  await baseVide(durabilite);
  const vente = (i: number) => ({
    numero_facture: `VEN-2026-${String(i).padStart(4, '0')}`,
    date_vente: '29/11/2026',
    type_client: 'Client comptoir',
    nom_client: `Client ${i}`,
    code_article: 'ART-FRL-001',
    quantite: 1 + (i % 40),
    prix_unitaire: 5000,
    montant_total: 5000 * (1 + (i % 40)),
    montant_verse: 5000,
    reste_a_payer: 0,
    mode_paiement: 'Espèces',
    statut: 'Payée & Livrée',
    observations: 'Enlèvement immédiat par tricycle devant la boutique ; bon signé.',
  });
  for (let i = 0; i < 20; i++) await enregistrerFiche('ventes_quincaillerie', vente(i), 'banc');
  const durees: number[] = [];
  for (let i = 0; i < n; i++) {
    durees.push(await chronometrer(() => enregistrerFiche('ventes_quincaillerie', vente(i), 'banc')));
  }
  return mesure(durees);
}

/** Time to read a module table of `n` records whole, first read after opening then repeated. */
async function lectureTable(n: number, repetitions: number): Promise<{ premiere: number; repetee: Mesure }> {
  await baseVide('strict');
  const maintenant = new Date().toISOString();
  const fiches: FicheStockee[] = Array.from({ length: n }, (_, i) => ({
    id: crypto.randomUUID(),
    op_uuid: crypto.randomUUID(),
    version_enregistrement: 1,
    cree_le: maintenant,
    modifie_le: maintenant,
    est_formation: false,
    code_article: `ART-2026-${String(i).padStart(5, '0')}`,
    designation: `Article de quincaillerie numéro ${i}`,
    categorie: 'Clous, Visserie & Serrurerie',
    unite_vente: 'Kg / Boîte',
    prix_achat: 1000 + i,
    prix_unitaire: 1500 + i,
    marge_unitaire: 500,
    garantie_ref: 'Acier galvanisé',
    statut: 'Disponible',
    observations: 'Rangé en bac étiqueté ; contrôle visuel à chaque réception.',
  }));
  await base().table('catalogue_quincaillerie').bulkPut(fiches);
  await ouvrirBase('strict').open();
  let lues = 0;
  const premiere = await chronometrer(async () => {
    lues = (await lireTable('catalogue_quincaillerie')).length;
  });
  if (lues !== n) throw new Error(`${lues} fiches lues sur ${n}`);
  const durees: number[] = [];
  for (let i = 0; i < repetitions; i++) durees.push(await chronometrer(() => lireTable('catalogue_quincaillerie')));
  return { premiere, repetee: mesure(durees) };
}

/** Time of `verifierJournal` over a chain of `n` entries. */
async function verificationJournal(n: number, repetitions: number): Promise<Mesure> {
  await baseVide('strict');
  await remplirJournal(n);
  const durees: number[] = [];
  for (let i = 0; i < repetitions; i++) {
    let resultat = { intact: false, total: 0 };
    durees.push(await chronometrer(async () => {
      resultat = await verifierJournal();
    }));
    if (!resultat.intact || resultat.total !== n) throw new Error(`vérification : ${JSON.stringify(resultat)}`);
  }
  return mesure(durees);
}

/** The hashing share of a verification: the digests of `n` entries' inputs, as the journal writes them. */
function empreintesJournal(n: number, repetitions: number): Mesure {
  const entrees = Array.from({ length: n }, (_, i) =>
    ['0'.repeat(64), new Date(Date.UTC(2026, 10, 29, 8) + i * 1000).toISOString(), 'proprietaire', i % 2 ? 'MODIFICATION' : 'CREATION', `ventes_quincaillerie:${crypto.randomUUID()}`, `version=${1 + (i % 5)}`].join('|'),
  );
  const durees: number[] = [];
  // The first round compiles and optimises; it is not counted.
  for (let r = 0; r <= repetitions; r++) {
    const debut = performance.now();
    for (const t of entrees) sha256Hex(t);
    if (r > 0) durees.push(performance.now() - debut);
  }
  return mesure(durees);
}

/** The main thread while `verifierJournal` checks `n` entries, beside the one-piece check. */
async function reactiviteVerification(n: number): Promise<FiguresVerification> {
  await baseVide('strict');
  return verificationSurveillee(n);
}

/** Opening the journal screen over `n` entries. */
async function ouvertureJournal(n: number, repetitions: number): Promise<{ premiere: number; repetee: Mesure; lecture: Mesure }> {
  await baseVide('strict');
  const { premiere, repetees, lectureSeule } = await ouvertureEcran(n, repetitions);
  return { premiere, repetee: mesure(repetees), lecture: mesure(lectureSeule) };
}

/** The durability the engine reports for a store transaction (proves the option reaches it). */
async function durabiliteEffective(durabilite: Durabilite): Promise<string> {
  await baseVide(durabilite);
  const db = base();
  return db.transaction('rw', db.meta, () => {
    const idb = (Dexie.currentTransaction as unknown as { idbtrans?: { durability?: string } }).idbtrans;
    return idb?.durability ?? 'non exposée';
  });
}

/** Raw IndexedDB getAll of a table, to tell engine time from library time. */
async function lectureBrute(table: string): Promise<number> {
  const idb = base().backendDB();
  return chronometrer(
    () =>
      new Promise((ok, ko) => {
        const requete = idb.transaction(table, 'readonly').objectStore(table).getAll();
        requete.onsuccess = () => ok(requete.result);
        requete.onerror = () => ko(requete.error);
      }),
  );
}

const bancStore = {
  sauvegardes,
  lectureTable,
  verificationJournal,
  empreintesJournal,
  reactiviteVerification,
  ouvertureJournal,
  durabiliteEffective,
  lectureBrute,
};

declare global {
  interface Window {
    bancStore: typeof bancStore;
  }
}

window.bancStore = bancStore;
document.title = 'banc prêt';

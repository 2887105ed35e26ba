/**
 * The journal's figures, measured in the same page as the store's: verification of a long chain
 * (total time and the longest main-thread task while it runs) and the journal screen's opening.
 */
import { createRoot } from 'react-dom/client';
import {
  base,
  empreinteEntree,
  HASH_INITIAL,
  lireJournalRecent,
  TAILLE_JOURNAL_RECENT,
  verifierChaine,
  verifierJournal,
  type EntreeJournal,
} from '../../app/store';
import { EcranJournal } from '../../ui/shell/journal/EcranJournal';

/** Adds a valid chain of `n` entries, one second apart, straight into the journal table. */
export async function remplirJournal(n: number): Promise<void> {
  const debut = Date.UTC(2026, 10, 29, 8);
  const entrees: EntreeJournal[] = [];
  let precedent = HASH_INITIAL;
  for (let i = 0; i < n; i++) {
    const sansEmpreinte = {
      id: crypto.randomUUID(),
      horodatage: new Date(debut + i * 1000).toISOString(),
      sequence: i + 1,
      utilisateur: 'proprietaire',
      action: i % 2 ? 'MODIFICATION' : 'CREATION',
      cible: `ventes_quincaillerie:${crypto.randomUUID()}`,
      details: `version=${1 + (i % 5)}`,
      hash_precedent: precedent,
    };
    const entree = { ...sansEmpreinte, hash_courant: empreinteEntree(sansEmpreinte) };
    entrees.push(entree);
    precedent = entree.hash_courant;
  }
  await base().journal.bulkAdd(entrees);
}

/**
 * Watches the main thread while `operation` runs: the longest task the engine reports (it reports
 * those over 50 ms) and the longest gap between two turns of a message loop, which bounds any task.
 */
async function surveillerFilPrincipal(operation: () => Promise<unknown>): Promise<{ duree: number; longueTache: number; ecartMax: number }> {
  let longueTache = 0;
  const observateur = new PerformanceObserver((liste) => {
    for (const e of liste.getEntries()) longueTache = Math.max(longueTache, e.duration);
  });
  observateur.observe({ type: 'longtask' });
  const canal = new MessageChannel();
  let actif = true;
  let dernier = performance.now();
  let ecartMax = 0;
  canal.port1.onmessage = () => {
    const maintenant = performance.now();
    ecartMax = Math.max(ecartMax, maintenant - dernier);
    dernier = maintenant;
    if (actif) canal.port2.postMessage(0);
  };
  canal.port2.postMessage(0);
  const debut = performance.now();
  await operation();
  const duree = performance.now() - debut;
  actif = false;
  // Tasks are reported once they end: one more turn lets the last one arrive.
  await new Promise((ok) => setTimeout(ok, 50));
  for (const e of observateur.takeRecords()) longueTache = Math.max(longueTache, e.duration);
  observateur.disconnect();
  canal.port1.close();
  return { duree, longueTache, ecartMax };
}

export interface FiguresVerification {
  total: number;
  tranches: { duree: number; longueTache: number; ecartMax: number };
  /** The same chain checked in one piece: its time is also the length of the one task it is. */
  unBloc: number;
  /** Reading the whole journal in order, without checking anything. */
  lecture: number;
}

/** `verifierJournal` over `n` entries, watched, beside the one-piece check of the same entries. */
export async function verificationSurveillee(n: number): Promise<FiguresVerification> {
  await remplirJournal(n);
  let total = 0;
  const tranches = await surveillerFilPrincipal(async () => {
    const r = await verifierJournal();
    if (!r.intact || r.total !== n) throw new Error(`vérification : ${JSON.stringify(r)}`);
    total = r.total;
  });
  const debutLecture = performance.now();
  const entrees = await base().journal.orderBy('sequence').toArray();
  const lecture = performance.now() - debutLecture;
  const debut = performance.now();
  verifierChaine(entrees);
  return { total, tranches, unBloc: performance.now() - debut, lecture };
}

const attendreImage = () => new Promise((ok) => requestAnimationFrame(ok));

/**
 * Time from mounting the journal screen to its table holding the most recent entries, over a
 * journal of `n` entries; beside it, the store read of those entries alone.
 */
export async function ouvertureEcran(n: number, repetitions: number): Promise<{ premiere: number; repetees: number[]; lectureSeule: number[] }> {
  await remplirJournal(n);
  const conteneur = document.createElement('div');
  document.body.append(conteneur);
  const lignes = () => conteneur.querySelectorAll('[data-testid=table-journal] tbody tr').length;
  const ouvrir = async () => {
    const racine = createRoot(conteneur);
    const debut = performance.now();
    racine.render(<EcranJournal />);
    while (lignes() < TAILLE_JOURNAL_RECENT) await attendreImage();
    const duree = performance.now() - debut;
    racine.unmount();
    return duree;
  };
  const premiere = await ouvrir();
  const repetees: number[] = [];
  const lectureSeule: number[] = [];
  for (let i = 0; i < repetitions; i++) {
    repetees.push(await ouvrir());
    const debut = performance.now();
    await lireJournalRecent();
    lectureSeule.push(performance.now() - debut);
  }
  conteneur.remove();
  return { premiere, repetees, lectureSeule };
}

/**
 * The CSV import of many lines into the real store, inside a browser page, beside the restore of
 * the same records: the runner builds this page and calls `window.bancImportCsv`.
 */
import { MODULE_CATALOGUE } from '../../app/definitions/module1-catalogue';
import { base, lireTable, restaurerTables, supprimerBase, verifierJournal } from '../../app/store';
import { indexerCodes } from '../../ui/workspace/csv/import';
import { accesLocal } from '../../ui/workspace/services/acces';
import { ecrireCsv, examinerCsv } from '../../ui/workspace/services/csv';
import type { ModuleEspace } from '../../ui/workspace/types';

const catalogue = MODULE_CATALOGUE as ModuleEspace;

/** A catalogue export as a spreadsheet gives it back: labels, semicolons, CR LF, grouped amounts. */
function fichier(n: number): Uint8Array {
  const lignes = ['Code article;Matériau / Outil / Peinture;Catégorie;Unité vente;Prix achat;Prix vente;Marque / Calibre;Disponibilité;Caractéristiques techniques'];
  for (let i = 0; i < n; i++) {
    const achat = 1000 + (i % 9000);
    lignes.push(`ART-B-${i};Article de banc n° ${i} « dépôt »;Ciment, Fer & Gros œuvre;Sac 50 kg;${achat.toLocaleString('fr-FR')};${achat + 700};Marque ${i % 50};Disponible;"Rayon ${i % 30} ; bac ${i % 7}"`);
  }
  return new TextEncoder().encode(lignes.join('\r\n'));
}

interface Mesure {
  duree: number;
  tacheMax: number;
  taches50: number;
  /** The JS heap's peak above its level at the start, in MB. */
  tasMaxMo: number;
}

/** Duration, longest main-thread task ("longtask"), and the JS heap's peak above its level at the start. */
async function mesurer(operation: () => Promise<unknown>): Promise<Mesure> {
  let debut = Infinity;
  const longues: number[] = [];
  const observateur = new PerformanceObserver((l) =>
    l.getEntries().forEach((e) => {
      // The runner's preparation, in tasks begun before the operation, is not counted.
      if (e.startTime >= debut) longues.push(e.duration);
    }),
  );
  observateur.observe({ type: 'longtask', buffered: false });
  // The runner's own garbage (the file's text made line by line) is collected first; the runner
  // samples the heap from outside meanwhile (the page's own figure is refreshed too rarely).
  (globalThis as { gc?: () => void }).gc?.();
  await (window as { debutSondage?: () => Promise<void> }).debutSondage?.();
  await new Promise((ok) => setTimeout(ok, 20));
  debut = performance.now();
  await operation();
  const duree = performance.now() - debut;
  await new Promise((ok) => setTimeout(ok, 50));
  observateur.disconnect();
  const tas = (await (window as { finSondage?: () => Promise<number> }).finSondage?.()) ?? 0;
  return { duree, tacheMax: Math.max(0, ...longues), taches50: longues.length, tasMaxMo: tas };
}

declare global {
  interface Window {
    bancImportCsv: typeof banc;
  }
}

const banc = {
  async importer(n: number) {
    await supprimerBase();
    const octets = fichier(n);
    await new Promise((ok) => setTimeout(ok, 50));
    const acces = accesLocal('banc', false);
    let examen = 0;
    let ecriture = 0;
    let importees = 0;
    const mesure = await mesurer(async () => {
      const t0 = performance.now();
      const existantes = indexerCodes(catalogue, await acces.lire(catalogue.table));
      const r = await examinerCsv(catalogue, octets, existantes);
      if (!r.ok) throw new Error(r.message);
      const t1 = performance.now();
      const fin = await ecrireCsv(catalogue, octets, r.resume, existantes, { tout: true, choix: 'creer' }, acces);
      if (!fin.termine) throw new Error(fin.message);
      importees = fin.importees;
      examen = t1 - t0;
      ecriture = performance.now() - t1;
    });
    return { ...mesure, octets: octets.length, examen, ecriture, importees };
  },
  /** The records the import stored, put back by the backup's restore (one transaction, batched puts). */
  async restaurer() {
    const fiches = await lireTable(catalogue.table);
    const mesure = await mesurer(() => restaurerTables({ [catalogue.table]: fiches }, 'banc'));
    return { ...mesure, lignes: fiches.length };
  },
  /** The bare engine: the same records put into a plain object store (no index, no journal) in one transaction. */
  async brut(index: boolean) {
    const fiches = await lireTable(catalogue.table);
    const db = await new Promise<IDBDatabase>((ok, ko) => {
      const r = indexedDB.open(`banc-brut-${index}`, 1);
      r.onupgradeneeded = () => {
        const magasin = r.result.createObjectStore('fiches', { keyPath: 'id' });
        if (index) for (const cle of ['cree_le', 'est_exemple', 'est_formation', 'code_article', 'designation', 'categorie', 'prix_achat']) magasin.createIndex(cle, cle);
      };
      r.onsuccess = () => ok(r.result);
      r.onerror = () => ko(r.error);
    });
    const mesure = await mesurer(
      () =>
        new Promise<void>((ok, ko) => {
          const tx = db.transaction('fiches', 'readwrite', { durability: 'strict' });
          const magasin = tx.objectStore('fiches');
          for (const f of fiches) magasin.put(f);
          tx.oncomplete = () => ok();
          tx.onerror = () => ko(tx.error);
        }),
    );
    db.close();
    return { ...mesure, lignes: fiches.length };
  },
  async verifier() {
    const journal = await base().journal.count();
    return { journal, ...(await verifierJournal()) };
  },
};
window.bancImportCsv = banc;
document.title = 'banc prêt';

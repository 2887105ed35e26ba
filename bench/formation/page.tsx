/**
 * The training benchmark, run inside a real browser page over the real store and the real PDF
 * engine: the runner (formation-bench.ts) builds this page, opens it in Chromium and calls
 * `window.bancFormation`.
 */
import { createRoot, type Root } from 'react-dom/client';
import { MODULES } from '../../app/definitions';
import { base, supprimerBase, viderCache } from '../../app/store';
import { produireTitrePdf } from '../../documents/titres';
import { DEMANDE } from './demande';
import { EcranFormation } from '../../training';

const catalogue = MODULES[0];
const conteneur = document.getElementById('racine')!;
let racine: Root | null = null;


async function attendre(condition: () => boolean): Promise<void> {
  while (!condition()) await new Promise((ok) => requestAnimationFrame(ok));
}

declare global {
  interface Window {
    bancFormation: typeof banc;
  }
}

const banc = {
  /** n training records in the catalogue table. */
  async preparer(n: number): Promise<number> {
    await supprimerBase();
    const fiches = Array.from({ length: n }, (_, i) => ({
      id: `formation-${i}`,
      op_uuid: `op-${i}`,
      version_enregistrement: 1,
      cree_le: new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString(),
      modifie_le: new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString(),
      est_formation: true,
      code_article: `ART-${i}`,
      designation: `Article d'entraînement ${i}`,
    }));
    await base().tableModule(catalogue.table).bulkPut(fiches);
    return base().tableModule(catalogue.table).count();
  },
  /** From mounting the training screen to the counts shown; `froide` empties the store's memory copy first. */
  async ouverture(froide: boolean, attendu: number): Promise<number> {
    racine?.unmount();
    racine = createRoot(conteneur);
    if (froide) viderCache();
    const debut = performance.now();
    racine.render(<EcranFormation modules={MODULES} apprenant="Awa Ngoma" entrainer={() => undefined} />);
    const compte = () => Number((document.querySelector('[data-testid="fiches-formation-module1"]')?.textContent ?? '').replace(/\D/g, '') || -1);
    await attendre(() => compte() === attendu);
    return performance.now() - debut;
  },
  /** A bare IndexedDB getAll of the same table, without Dexie or the store. */
  lectureBrute(): Promise<number> {
    return new Promise((ok, ko) => {
      const debut = performance.now();
      const req = indexedDB.open(base().name);
      req.onsuccess = () => {
        const db = req.result;
        const lecture = db.transaction(catalogue.table).objectStore(catalogue.table).getAll();
        lecture.onsuccess = () => {
          db.close();
          ok(performance.now() - debut);
        };
        lecture.onerror = () => ko(lecture.error);
      };
      req.onerror = () => ko(req.error);
    });
  },
  /** One certificate from the click's work to the saved (downloaded) file: pictures, engine, file saving. */
  async certificat(): Promise<{ duree: number; ok: boolean; message: string }> {
    const debut = performance.now();
    const r = await produireTitrePdf(DEMANDE);
    return { duree: performance.now() - debut, ok: r.ok, message: r.message };
  },
};

window.bancFormation = banc;
document.title = 'banc prêt';

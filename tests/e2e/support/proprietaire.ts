import { readFile } from 'node:fs/promises';
import type { Page } from 'playwright-core';

/** Steps of the owner's page in Chromium shared by the browser flows and the page benchmarks. */

/** A new owner "patron" (PIN 123456) on a fresh page at `url`, signed in on the home screen; with the examples loaded when asked. */
export async function creerProprietaire(page: Page, url: string, { exemples = false } = {}): Promise<void> {
  const id = (testId: string) => page.getByTestId(testId);
  await page.goto(url);
  await id('champ-identifiant').fill('patron');
  await id('champ-pin').fill('123456');
  await id('bouton-creer-proprietaire').click();
  await id('accueil').waitFor();
  if (!exemples) return;
  await id('charger-exemples-accueil').click();
  await page.waitForFunction(() => document.querySelector('[data-testid=charger-exemples-accueil]') === null);
}

/** The file a click makes the page download: its suggested name and bytes. */
export async function telecharger(page: Page, declencheur: () => Promise<unknown>, delai = 120_000): Promise<{ nom: string; contenu: Buffer }> {
  const [telechargement] = await Promise.all([page.waitForEvent('download', { timeout: delai }), declencheur()]);
  return { nom: telechargement.suggestedFilename(), contenu: await readFile(await telechargement.path()) };
}

/**
 * Puts records straight into a module table (emptied first when `vider`), with a stored envelope,
 * as an import would leave them; the page reads them at its next load of the table.
 */
export async function ecrireFiches(page: Page, table: string, fiches: Record<string, unknown>[], { vider = false } = {}): Promise<void> {
  await page.evaluate(
    ({ table, fiches, vider }) =>
      new Promise<void>((ok, ko) => {
        const req = indexedDB.open('zelvar_com_zelvar_ferrolia');
        req.onerror = () => ko(req.error);
        req.onsuccess = () => {
          const db = req.result;
          const tx = db.transaction(table, 'readwrite');
          const magasin = tx.objectStore(table);
          if (vider) magasin.clear();
          const maintenant = new Date().toISOString();
          for (const f of fiches)
            magasin.put({ op_uuid: crypto.randomUUID(), version_enregistrement: 1, cree_le: maintenant, modifie_le: maintenant, est_exemple: false, est_formation: false, ...f });
          tx.oncomplete = () => {
            db.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
        };
      }),
    { table, fiches, vider },
  );
}

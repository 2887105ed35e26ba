import { rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { expect } from 'vitest';
import { attendre, processusVivant, type PiloteWebKit, type SessionFenetre } from './webdriver';

/** Steps of the collaborator flows on the collaborator's page in Chromium. */

/**
 * At 390, 800 and 1280 px, in both themes: no horizontal overflow; a screenshot of each to look at,
 * `{prefixe}-{width}-{theme}.png` in the temporary folder. The page ends at `fin` in the light theme.
 */
export async function verifierAffichage(page: Page, prefixe: string, fin: { width: number; height: number }) {
  for (const largeur of [390, 800, 1280]) {
    await page.setViewportSize({ width: largeur, height: 800 });
    for (const theme of ['clair', 'sombre']) {
      await page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
      const debord = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      expect(debord, `${prefixe} ${largeur} ${theme}`).toBeLessThanOrEqual(0);
      await page.screenshot({ path: join(tmpdir(), `${prefixe}-${largeur}-${theme}.png`), fullPage: true });
    }
  }
  await page.evaluate(() => document.documentElement.setAttribute('data-theme', 'clair'));
  await page.setViewportSize(fin);
}

/** A call to the service on `port` from outside the page, with the page's own token. */
export async function appelService(page: Page, port: number, chemin: string, corps?: unknown): Promise<Record<string, unknown>> {
  const jeton = await page.evaluate(() => sessionStorage.getItem('zelvar-wifi-secondary-token'));
  const r = await fetch(`http://127.0.0.1:${port}${chemin}`, {
    method: corps === undefined ? 'GET' : 'POST',
    headers: { 'content-type': 'application/json', authorization: `Bearer ${jeton}` },
    body: corps === undefined ? undefined : JSON.stringify(corps),
  });
  return (await r.json()) as Record<string, unknown>;
}

/**
 * After the flows: the collaborator's browser, the owner's window and its driver, then their folder.
 * It waits for the owner's program to end, so that the next file's service finds its port free.
 */
export async function fermerBanc(banc: { contexte?: BrowserContext; navigateur?: Browser; fenetre?: SessionFenetre; pilote?: PiloteWebKit; racine: string }) {
  await banc.contexte?.close().catch(() => undefined);
  await banc.navigateur?.close().catch(() => undefined);
  try {
    await banc.fenetre?.fermer();
  } catch {
    // Already closed.
  }
  const pid = banc.fenetre?.pidHote;
  if (pid) {
    await attendre(() => !processusVivant(pid), "l'hôte devrait se terminer avec sa fenêtre", 15_000).catch(() => {
      // Still running: it goes now, as the next file needs its port.
      process.kill(pid, 'SIGKILL');
    });
  }
  await banc.pilote?.arreter();
  rmSync(banc.racine, { recursive: true, force: true });
}

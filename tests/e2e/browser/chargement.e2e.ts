import { afterAll, beforeAll, expect, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { lancerChromium, nouvellePage } from '../support/navigateur';
import { servirDist, type ServeurStatique } from '../support/serveur';

let serveur: ServeurStatique;
let navigateur: Browser;

beforeAll(async () => {
  serveur = await servirDist();
  navigateur = await lancerChromium();
});
afterAll(async () => {
  await navigateur?.close();
  await serveur?.fermer();
});

it('the built page starts in a plain browser without script errors', async () => {
  const { contexte, page } = await nouvellePage(navigateur);
  const erreurs: string[] = [];
  page.on('pageerror', (e) => erreurs.push(String(e)));
  await page.goto(serveur.url);
  await expect.poll(() => page.title()).toBe('ZELVAR Ferrolia');
  await page.locator('#racine *').first().waitFor();
  expect(erreurs).toEqual([]);
  await contexte.close();
});

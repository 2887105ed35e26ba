import type { Page } from 'playwright-core';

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

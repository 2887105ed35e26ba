import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';

/** Debian's Chromium; the test suites never download a browser of their own. */
export const CHROMIUM = process.env.FERROLIA_CHROMIUM ?? '/usr/bin/chromium';

const ARGUMENTS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
  '--no-first-run',
];

export function lancerChromium(supplementaires: readonly string[] = []): Promise<Browser> {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: [...ARGUMENTS, ...supplementaires] });
}

/**
 * A browser for which `collab.test` is this machine: pages opened at http://collab.test:{port}/ reach
 * loopback yet are not a secure context, like a phone on the shop's Wi-Fi (no `crypto.subtle`).
 */
export function lancerChromiumCollaborateur(): Promise<Browser> {
  return lancerChromium(['--host-resolver-rules=MAP collab.test 127.0.0.1']);
}

export interface OptionsPage {
  largeur?: number;
  hauteur?: number;
  tactile?: boolean;
}

/** A fresh context (empty storage) and one page of the given size. */
export async function nouvellePage(
  navigateur: Browser,
  { largeur = 1280, hauteur = 800, tactile = false }: OptionsPage = {},
): Promise<{ contexte: BrowserContext; page: Page }> {
  const contexte = await navigateur.newContext({
    viewport: { width: largeur, height: hauteur },
    hasTouch: tactile,
    isMobile: tactile,
    locale: 'fr-FR',
  });
  const page = await contexte.newPage();
  return { contexte, page };
}

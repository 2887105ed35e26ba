import { pbkdf2Sync, randomUUID } from 'node:crypto';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { mkdirSync } from 'node:fs';
import { afterAll, beforeAll } from 'vitest';
import { lancerChromium, nouvellePage, type OptionsPage } from '../support/navigateur';
import { servirDist, type ServeurStatique } from '../support/serveur';

/** Shared steps of the shell's browser flows (navigation and settings). */

export const id = (page: Page, testId: string) => page.getByTestId(testId);

/** The three reference window sizes every screen is checked at. */
export const LARGEURS_REFERENCE: [number, number][] = [
  [1280, 800],
  [800, 600],
  [390, 844],
];

/** FERROLIA_CAPTURES: the folder screenshots are written to for a person to look at, made before the file's tests. */
export function dossierCaptures(): string | undefined {
  const dossier = process.env.FERROLIA_CAPTURES;
  beforeAll(() => {
    if (dossier) mkdirSync(dossier, { recursive: true });
  });
  return dossier;
}

export async function ouvrirPage(navigateur: Browser, url: string, options?: OptionsPage): Promise<{ contexte: BrowserContext; page: Page; erreurs: string[] }> {
  const { contexte, page } = await nouvellePage(navigateur, options);
  const erreurs: string[] = [];
  page.on('pageerror', (e) => erreurs.push(String(e)));
  await page.goto(url);
  return { contexte, page, erreurs };
}

/**
 * The bench of a browser test file: the built page served once, one Chromium, a fresh context
 * (empty storage) per flow, everything closed after the file.
 */
export function bancNavigateur() {
  let serveur: ServeurStatique | undefined;
  let navigateur: Browser | undefined;
  const contextes: BrowserContext[] = [];
  beforeAll(async () => {
    serveur = await servirDist();
    navigateur = await lancerChromium();
  });
  afterAll(async () => {
    for (const c of contextes) await c.close().catch(() => undefined);
    await navigateur?.close();
    await serveur?.fermer();
  });
  const banc = {
    get url(): string {
      if (!serveur) throw new Error('serveur non démarré');
      return serveur.url;
    },
    get navigateur(): Browser {
      if (!navigateur) throw new Error('navigateur non lancé');
      return navigateur;
    },
    /** A page of a fresh context on the application, closed with the file. */
    async ouvrir(options?: OptionsPage): Promise<{ contexte: BrowserContext; page: Page; erreurs: string[] }> {
      const ouverte = await ouvrirPage(banc.navigateur, banc.url, options);
      contextes.push(ouverte.contexte);
      return ouverte;
    },
    /** A fresh installation with its owner created, on the home screen. */
    async nouvelleInstallation(options?: OptionsPage): Promise<{ page: Page; erreurs: string[] }> {
      const { page, erreurs } = await banc.ouvrir(options);
      await installer(page);
      return { page, erreurs };
    },
  };
  return banc;
}

export async function installer(page: Page, identifiant = 'proprietaire', pin = '135790'): Promise<void> {
  await id(page, 'champ-identifiant').fill(identifiant);
  await id(page, 'champ-pin').fill(pin);
  await id(page, 'bouton-creer-proprietaire').click();
  await id(page, 'accueil').waitFor();
}

export async function deverrouiller(page: Page, identifiant: string, pin: string): Promise<void> {
  await id(page, 'ecran-connexion').waitFor();
  // With several accounts the field becomes a list once the lock screen has re-read them.
  await page
    .waitForFunction(() => document.querySelector('[data-testid=login-identifiant]')?.tagName === 'SELECT', null, { timeout: 3000 })
    .catch(() => undefined);
  const champ = id(page, 'login-identifiant');
  if ((await champ.evaluate((e) => e.tagName)) === 'SELECT') await champ.selectOption(identifiant);
  else await champ.fill(identifiant);
  await id(page, 'login-pin').fill(pin);
  await id(page, 'bouton-deverrouiller').click();
  await id(page, 'accueil').waitFor();
}

/** A collaborator account record with its PIN hashed as the page hashes it. */
export function compteCollaborateur(identifiant: string, pin: string, role: string, actif = true): Record<string, unknown> {
  const sel_hex = randomUUID().replace(/-/g, '');
  return {
    id: randomUUID(),
    identifiant,
    nom_affiche: identifiant,
    nom_complet: `Compte ${identifiant}`,
    role,
    sel_hex,
    pin_hash_hex: pbkdf2Sync(pin, Buffer.from(sel_hex, 'hex'), 600_000, 32, 'sha256').toString('hex'),
    mot_de_passe_hash_hex: '0'.repeat(64),
    actif,
    premier_acces: false,
    cree_le: new Date().toISOString(),
  };
}

/** Writes an account record straight into the page's database. */
export function ecrireCompte(page: Page, compte: Record<string, unknown>): Promise<void> {
  return page.evaluate(
    (c) =>
      new Promise<void>((ok, ko) => {
        const req = indexedDB.open('zelvar_com_zelvar_ferrolia');
        req.onerror = () => ko(req.error);
        req.onsuccess = () => {
          const db = req.result;
          const tx = db.transaction('comptes', 'readwrite');
          tx.objectStore('comptes').put(c);
          tx.oncomplete = () => {
            db.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
        };
      }),
    compte,
  );
}

/** Adds a collaborator account straight into the page's database, as the team screen would. */
export function ajouterCollaborateur(page: Page, identifiant: string, pin: string, role: string): Promise<void> {
  return ecrireCompte(page, compteCollaborateur(identifiant, pin, role));
}

/** Raw read of a table of the page's database. */
export function lireTable(page: Page, table: string): Promise<Record<string, unknown>[]> {
  return page.evaluate(
    (t) =>
      new Promise<Record<string, unknown>[]>((ok, ko) => {
        const req = indexedDB.open('zelvar_com_zelvar_ferrolia');
        req.onerror = () => ko(req.error);
        req.onsuccess = () => {
          const db = req.result;
          // A table the page has not created yet reads as empty.
          if (!db.objectStoreNames.contains(t)) {
            db.close();
            ok([]);
            return;
          }
          const lecture = db.transaction(t).objectStore(t).getAll();
          lecture.onsuccess = () => {
            db.close();
            ok(lecture.result);
          };
          lecture.onerror = () => ko(lecture.error);
        };
      }),
    table,
  );
}

/** Which screen is shown: the home section, the settings screen, or the module workspace's title. */
export async function ecranVisible(page: Page): Promise<string> {
  await page.waitForTimeout(50);
  return page.evaluate(() => {
    if (document.querySelector('[data-testid=accueil]')) return 'accueil';
    if (document.querySelector('[data-testid=ecran-parametres]')) return 'parametres';
    const actif = document.querySelector('.zelvar-barre-laterale [aria-current=page], .zelvar-barre-bas [aria-current=page]');
    if (document.querySelector('[data-testid=espace-module]')) return `module:${actif?.getAttribute('data-testid') ?? '?'}`;
    return 'autre';
  });
}

/**
 * The controls of a screen that lie under a message line, at the current scroll position, at the
 * top and a third of the way down: none when the line takes its own place in the page.
 */
export function controlesSousLigne(page: Page, ligne: string, ecran: string): Promise<string[]> {
  return page.evaluate(
    ([selLigne, selEcran]) => {
      const sous: string[] = [];
      const y = scrollY;
      for (const position of [y, 0, document.documentElement.scrollHeight / 3]) {
        scrollTo(0, position);
        const boite = document.querySelector(selLigne)!.getBoundingClientRect();
        for (const e of document.querySelectorAll(`${selEcran} :is(button, input, select, textarea, a)`)) {
          const r = e.getBoundingClientRect();
          const dessous = r.width > 0 && r.bottom > boite.top && r.top < boite.bottom && r.right > boite.left && r.left < boite.right;
          if (dessous && !e.closest(selLigne)) sous.push(e.outerHTML.slice(0, 80));
        }
      }
      scrollTo(0, y);
      return sous;
    },
    [`[data-testid=${ligne}]`, `[data-testid=${ecran}]`],
  );
}

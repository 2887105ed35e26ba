import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { ajouterCollaborateur, deverrouiller, id, bancNavigateur, installer } from './outils-shell';

const banc = bancNavigateur();
const { nouvelleInstallation } = banc;

/** Three journal entries: the installation, then examples generated and erased from the settings. */
async function troisEntrees(page: Page, etroite = false): Promise<void> {
  if (etroite) {
    await id(page, 'bouton-menu-mobile').click();
    await id(page, 'drawer-parametres').click();
  } else await id(page, 'bouton-parametres').click();
  await id(page, 'btn-generer-exemples').click();
  await id(page, 'message-parametres').waitFor();
  await id(page, 'btn-effacer-exemples').click();
  await id(page, 'confirmer-effacer-exemples').click();
  await page.waitForFunction(() => document.querySelector('[data-testid=message-parametres]')?.textContent?.includes('supprim'));
}

type Alteration = { type: 'details'; index: number } | { type: 'retirerDernieres'; nombre: number };

/** Changes the journal straight in IndexedDB, as someone editing the database by hand would. */
function alterer(page: Page, alteration: Alteration): Promise<void> {
  return page.evaluate(
    (a) =>
      new Promise<void>((ok, ko) => {
        const req = indexedDB.open('zelvar_com_zelvar_ferrolia');
        req.onerror = () => ko(req.error);
        req.onsuccess = () => {
          const db = req.result;
          const tx = db.transaction('journal', 'readwrite');
          const journal = tx.objectStore('journal');
          const lecture = journal.index('horodatage').getAll();
          lecture.onsuccess = () => {
            const entrees = lecture.result as { id: string; details: string }[];
            if (a.type === 'details') journal.put({ ...entrees[a.index], details: `${entrees[a.index].details} (modifié)` });
            else for (const e of entrees.slice(entrees.length - a.nombre)) journal.delete(e.id);
          };
          tx.oncomplete = () => {
            db.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
        };
      }),
    alteration,
  );
}

async function verifier(page: Page): Promise<string> {
  const avant = await id(page, 'resultat-journal').count() ? await id(page, 'resultat-journal').innerText() : null;
  await id(page, 'btn-verifier-journal').click();
  await page.waitForFunction(
    (texte) => {
      const bouton = document.querySelector('[data-testid=btn-verifier-journal]') as HTMLButtonElement | null;
      const boite = document.querySelector('[data-testid=resultat-journal]');
      return bouton && !bouton.disabled && boite && boite.textContent !== texte;
    },
    avant,
  );
  return id(page, 'resultat-journal').innerText();
}

/** Screenshots to look at, when FERROLIA_CAPTURES names a folder. */
async function capturer(page: Page, nom: string): Promise<void> {
  const dossier = process.env.FERROLIA_CAPTURES;
  if (dossier) await page.screenshot({ path: `${dossier}/${nom}.png`, fullPage: true });
}

const sansDefilementLateral = (page: Page) =>
  page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth);

async function lignes(page: Page): Promise<string[][]> {
  return page.evaluate(() =>
    [...document.querySelectorAll('[data-testid=table-journal] tbody tr')].map((tr) =>
      [...tr.querySelectorAll('td')].map((td) => td.textContent ?? ''),
    ),
  );
}

describe('journal screen at 1280 px', () => {
  it('opens from the side bar, lists newest first, verifies, and reports a changed entry and removed last entries', async () => {
    const { page, erreurs } = await nouvelleInstallation();
    await troisEntrees(page);
    await id(page, 'nav-journal').click();
    await id(page, 'ecran-journal').waitFor();
    await expect.poll(() => page.getByRole('heading', { name: "Journal d'audit chaîné (SHA-256)" }).count()).toBe(1);
    await page.waitForFunction(() => document.querySelectorAll('[data-testid=table-journal] tbody tr').length === 3);
    const [derniere, , premiere] = await lignes(page);
    expect(derniere[2]).toBe('EFFACEMENT_EXEMPLES');
    expect(premiere.slice(1, 4)).toEqual(['proprietaire', 'INITIALISATION', 'appareil_maitre']);
    expect(premiere[0]).toMatch(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
    expect(premiere[4]).toMatch(/^[0-9a-f]{12}$/);
    await expect.poll(() => page.locator('th').allInnerTexts()).toEqual(['Horodatage UTC', 'Utilisateur', 'Action', 'Cible', 'Empreinte']);

    expect(await verifier(page)).toBe('Chaîne SHA-256 intacte (3 entrées).');
    await alterer(page, { type: 'details', index: 1 });
    expect(await verifier(page)).toBe("Anomalie détectée à l'index 1.");
    await capturer(page, 'journal-1280');
    expect(erreurs).toEqual([]);
  });

  it('reports the removal of the newest entries, which leaves an intact-looking chain', async () => {
    const { page } = await nouvelleInstallation();
    await troisEntrees(page);
    await id(page, 'nav-journal').click();
    expect(await verifier(page)).toBe('Chaîne SHA-256 intacte (3 entrées).');
    await alterer(page, { type: 'retirerDernieres', nombre: 2 });
    expect(await verifier(page)).toBe("Anomalie détectée à l'index 1.");
  });

  it('is reached from the modules drawer as "Journal SHA-256"', async () => {
    const { page } = await nouvelleInstallation({ largeur: 800, hauteur: 700 });
    await id(page, 'bouton-menu-mobile').click();
    await id(page, 'drawer-modules').getByRole('button', { name: 'Journal SHA-256' }).click();
    await id(page, 'ecran-journal').waitFor();
    expect(await verifier(page)).toBe('Chaîne SHA-256 intacte (1 entrées).');
  });
});

describe('a clock set a year ahead once', () => {
  it('stamps only that entry ahead: the later ones hold the real time, and the screen and verification show the step back', async () => {
    const { page, erreurs } = await banc.ouvrir();
    // The computer's clock, as the page reads it, a year ahead for the installation only.
    await page.evaluate(() => {
      const vrai = Date.now.bind(Date);
      const decale = globalThis as { decalageHorloge?: number };
      decale.decalageHorloge = 365 * 24 * 3600_000;
      Date.now = () => vrai() + (decale.decalageHorloge ?? 0);
    });
    await installer(page);
    await page.evaluate(() => ((globalThis as { decalageHorloge?: number }).decalageHorloge = 0));
    await troisEntrees(page);
    await id(page, 'nav-journal').click();
    await page.waitForFunction(() => document.querySelectorAll('[data-testid=table-journal] tbody tr').length === 3);
    const [derniere, milieu, premiere] = await lignes(page);
    const annee = new Date().getUTCFullYear();
    expect([premiere[0].slice(0, 4), milieu[0].slice(0, 4), derniere[0].slice(0, 4)]).toEqual([String(annee + 1), String(annee), String(annee)]);
    // The entry made after the installation, dated before it: marked where it shows.
    await expect.poll(() => page.getByTestId('badge-horloge-reculee').count()).toBe(1);
    expect(milieu[0]).toContain('Horloge reculée');
    expect(await verifier(page)).toBe('Chaîne SHA-256 intacte (3 entrées). Horloge reculée : 1 entrée(s) datée(s) avant la précédente (index 1).');
    await capturer(page, 'journal-horloge-reculee');
    await page.setViewportSize({ width: 390, height: 844 });
    for (const theme of ['clair', 'sombre']) {
      await page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
      await expect.poll(() => sansDefilementLateral(page)).toBe(true);
      await capturer(page, `journal-horloge-reculee-390-${theme}`);
    }
    expect(erreurs).toEqual([]);
  });
});

describe('journal screen at 390 px', () => {
  it('opens from the "Plus" drawer as "Audit SHA-256" and reads without a side scroll', async () => {
    const { page } = await nouvelleInstallation({ largeur: 390, hauteur: 844, tactile: true });
    await troisEntrees(page, true);
    await id(page, 'btn-accueil-contextuel').click();
    await id(page, 'btn-nav-plus').click();
    await id(page, 'drawer-plus').getByRole('button', { name: 'Audit SHA-256' }).click();
    await id(page, 'ecran-journal').waitFor();
    await page.waitForFunction(() => document.querySelectorAll('[data-testid=table-journal] tbody tr').length === 3);
    expect(await verifier(page)).toBe('Chaîne SHA-256 intacte (3 entrées).');
    await expect.poll(() => sansDefilementLateral(page)).toBe(true);
    for (const theme of ['clair', 'sombre']) {
      await page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
      await expect.poll(() => sansDefilementLateral(page)).toBe(true);
      await capturer(page, `journal-390-${theme}`);
    }
    await alterer(page, { type: 'details', index: 2 });
    expect(await verifier(page)).toBe("Anomalie détectée à l'index 2.");
    await expect.poll(() => sansDefilementLateral(page)).toBe(true);
  });
});

describe('roles', () => {
  it('a reader without audit rights finds the journal in no menu', async () => {
    const { page } = await nouvelleInstallation();
    await ajouterCollaborateur(page, 'lecteur1', '246810', 'lecteur');
    await id(page, 'bouton-verrouiller').click();
    await deverrouiller(page, 'lecteur1', '246810');
    await expect.poll(() => id(page, 'nav-journal').count()).toBe(0);
    await page.setViewportSize({ width: 800, height: 600 });
    await id(page, 'bouton-menu-mobile').click();
    await expect.poll(() => id(page, 'drawer-modules').innerText()).not.toMatch(/Journal|Audit/);
    await page.keyboard.press('Escape');
    await page.setViewportSize({ width: 390, height: 844 });
    await id(page, 'btn-nav-plus').click();
    await expect.poll(() => id(page, 'drawer-plus').innerText()).not.toMatch(/Journal|Audit/);
    await expect.poll(() => id(page, 'ecran-journal').count()).toBe(0);
  });
});

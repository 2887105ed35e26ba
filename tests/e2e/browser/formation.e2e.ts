import { execFileSync } from 'node:child_process';
import { mkdtemp } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Locator, Page } from 'playwright-core';
import { lancerChromium, nouvellePage } from '../support/navigateur';
import { servirDist, type ServeurStatique } from '../support/serveur';
import { installer, lireTable } from './outils-shell';

// One owner goes through the whole course in one page, as a newcomer would.
let serveur: ServeurStatique;
let navigateur: Browser;
let contexte: BrowserContext;
let page: Page;
let dossier: string;
const erreurs: string[] = [];
const horsOrigine: string[] = [];

const id = (testId: string) => page.getByTestId(testId);
const message = () => id('message-formation').locator('span');
const BONNES = [0, 1, 1, 0, 1];

async function allerA(ecran: string) {
  await id(`nav-${ecran}`).first().click();
}

/** Answers the open quiz: the first `justes` questions right, the others wrong. */
async function repondre(justes: number, combien = 5) {
  const quiz = id('quiz-formation');
  for (let i = 0; i < combien; i += 1) {
    const option = i < justes ? BONNES[i] : (BONNES[i] + 1) % 3;
    await quiz.locator('fieldset').nth(i).getByRole('radio').nth(option).check();
  }
}

async function evaluer(moduleId: string, justes: number): Promise<string> {
  await id(`evaluer-${moduleId}`).click();
  await repondre(justes);
  await id('soumettre-quiz-formation').click();
  await id('quiz-formation').waitFor({ state: 'detached' });
  return message().innerText();
}

async function telecharger(declencheur: Locator): Promise<{ nom: string; chemin: string }> {
  const [telechargement] = await Promise.all([page.waitForEvent('download'), declencheur.click()]);
  const chemin = join(dossier, telechargement.suggestedFilename());
  await telechargement.saveAs(chemin);
  return { nom: telechargement.suggestedFilename(), chemin };
}

const outil = (commande: string, ...args: string[]) => execFileSync(commande, args, { encoding: 'utf8' });

beforeAll(async () => {
  dossier = await mkdtemp(join(tmpdir(), 'ferrolia-formation-'));
  serveur = await servirDist();
  navigateur = await lancerChromium();
  ({ contexte, page } = await nouvellePage(navigateur));
  page.on('pageerror', (e) => erreurs.push(String(e)));
  page.on('request', (r) => {
    const url = r.url();
    if (!url.startsWith(serveur.url) && !url.startsWith('data:') && !url.startsWith('blob:')) horsOrigine.push(url);
  });
  await page.goto(serveur.url);
  await installer(page, 'patron', '123456');
});
afterAll(async () => {
  await contexte?.close();
  await navigateur?.close();
  await serveur?.fermer();
});

describe('training course', () => {
  it('opens with the learner and no progress', async () => {
    await allerA('formation');
    await id('ecran-formation').waitFor();
    await expect.poll(() => id('ecran-formation').locator('h2').innerText()).toBe('Formation officielle — ZELVAR Ferrolia');
    await expect.poll(() => id('progression-formation').innerText()).toBe(
      'Apprenant : patron · Progression : 0 module(s) réussi(s) sur 5 (seuil de réussite : 14/20).',
    );
    await expect.poll(() => id('carte-formation-module1').innerText()).toContain(
      "Exercice guidé sur « Article quincaillerie » · Fiches d'entraînement créées : 0 · Note : À évaluer",
    );
    await expect.poll(() => id('etat-formation-module1').innerText()).toBe('À commencer');
    await expect.poll(() => id('certificat-module1').count()).toBe(0);
  });

  it('refuses four answers, keeps them, and stores nothing', async () => {
    await id('evaluer-module1').click();
    await expect.poll(() => id('quiz-formation').locator('h3').innerText()).toBe(
      'Évaluation vérifiée — Catalogue matériaux, peinture et outillage (notée sur 20)',
    );
    await expect.poll(() => id('quiz-formation').locator('legend').first().innerText()).toBe(
      'Question 1/5 — Quel objet métier principal gère le module « Catalogue matériaux, peinture et outillage » ?',
    );
    await repondre(4, 4);
    await id('soumettre-quiz-formation').click();
    await expect.poll(() => message().innerText()).toBe("Répondez à l'ensemble des 5 questions avant de valider votre évaluation.");
    await expect.poll(() => id('quiz-formation').getByRole('radio', { checked: true }).count()).toBe(4);
    await expect.poll(() => lireTable(page, 'formation')).toEqual([]);
  });

  it('passes module 1 with four right answers: 16/20 and a certificate', async () => {
    await repondre(4);
    await id('soumettre-quiz-formation').click();
    await expect.poll(() => message().innerText()).toBe(
      'Évaluation réussie pour « Catalogue matériaux, peinture et outillage » : 16/20 (4/5 bonnes réponses). Certificat officiel débloqué !',
    );
    await expect.poll(() => id('etat-formation-module1').innerText()).toBe('Réussi');
    await expect.poll(() => id('carte-formation-module1').innerText()).toContain('Note : 16/20');
    const [stockee] = await lireTable(page, 'formation');
    expect(stockee).toMatchObject({ id: 'patron::module1', apprenant_id: 'patron', etat: 'reussi', note: 16 });
    expect(stockee.reference).toMatch(/^CERT-FRL-MODULE1-\d{4}$/);
  });

  it('a damaged stamp stops the certificate with a message in the dialog and on the screen', async () => {
    await id('certificat-module1').click();
    await page.route('**/medias/editeur/cachet-editeur.png', async (route) => {
      const vrai = await route.fetch();
      const octets = Buffer.from(await vrai.body());
      octets.fill(0x41, 60, octets.length - 20);
      await route.fulfill({ response: vrai, body: octets });
    });
    await id('telecharger-titre-pdf').click();
    await expect.poll(() => id('message-titre').innerText()).toBe("Erreur export PDF : image de l'éditeur illisible (cachet)");
    await expect.poll(() => page.getByRole('dialog', { name: 'Titre officiel ZELVAR' }).getByRole('alert').isVisible()).toBe(true);
    await expect.poll(() => message().innerText()).toBe("Erreur export PDF : image de l'éditeur illisible (cachet)");
    await page.unroute('**/medias/editeur/cachet-editeur.png');
  });

  it('downloads the certificate, which reads back as one A4 page with every text, Roboto and three transparent images', async () => {
    const [stockee] = await lireTable(page, 'formation');
    const dialogue = page.getByRole('dialog', { name: 'Titre officiel ZELVAR' });
    await expect.poll(() => dialogue.innerText()).toContain('Certificat de réussite ZELVAR');
    await expect.poll(() => id('reference-titre').innerText()).toBe(stockee.reference);
    const { nom, chemin } = await telecharger(id('telecharger-titre-pdf'));
    expect(nom).toBe(`Certificat-ZELVAR-${stockee.reference}.pdf`);
    await expect.poll(() => id('message-titre').innerText()).toBe(`Fichier « ${nom} » téléchargé.`);

    const info = outil('pdfinfo', chemin);
    expect(info).toMatch(/Pages:\s+1\n/);
    expect(info).toMatch(/Page size:\s+595\.28 x 841\.89 pts \(A4\)/);
    const texte = outil('pdftotext', '-raw', chemin, '-').replace(/\s+/g, ' ');
    for (const attendu of [
      'ZELVAR',
      `Réf. : ${stockee.reference}`,
      `Réussite : ${stockee.date_reussite}`,
      `Délivré le : ${stockee.date_delivrance}`,
      'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE',
      'Décerné à',
      'patron',
      "ZELVAR certifie que patron a réussi avec succès le module « Catalogue matériaux, peinture et outillage » de la formation officielle à l'utilisation de ZELVAR Ferrolia, avec la note vérifiée de 16/20 (seuil requis : 14/20).",
      'Application métier',
      'ZELVAR Ferrolia (v1.0.1)',
      'Module validé',
      'Catalogue matériaux, peinture et outillage — Note 16/20',
      `Date de réussite / Date de délivrance ${stockee.date_reussite} / ${stockee.date_delivrance}`,
      `Fait à Brazzaville, le ${stockee.date_delivrance}`,
      'POUR ZELVAR',
      `Réf. ${stockee.reference} · Page 1 / 1`,
    ]) {
      expect(texte).toContain(attendu);
    }
    const polices = outil('pdffonts', chemin);
    expect(polices).toMatch(/Roboto-Regular\s+CID TrueType\s+Identity-H\s+yes/);
    expect(polices).toMatch(/Roboto-Medium\s+CID TrueType\s+Identity-H\s+yes/);
    // Three pictures, each with its transparency mask; the engine fits them to their boxes (3 px per point at most).
    const images = outil('pdfimages', '-list', chemin).trim().split('\n').slice(2).map((l) => l.trim().split(/\s+/).slice(2, 5));
    expect(images.map((i) => i[0])).toEqual(['image', 'smask', 'image', 'smask', 'image', 'smask']);
    for (let i = 0; i < 6; i += 2) expect(images[i + 1].slice(1)).toEqual(images[i].slice(1));
    expect(images[0].slice(1)).toEqual(['292', '147']);
  });

  it('a save the host refuses is reported in the dialog, which stays open for a retry', async () => {
    await page.evaluate(() => {
      (window as unknown as { zelvarHote?: unknown }).zelvarHote = {
        invoke: async () => {
          delete (window as unknown as { zelvarHote?: unknown }).zelvarHote;
          throw 'Dossier Documents introuvable';
        },
      };
    });
    await id('telecharger-titre-pdf').click();
    const attendu = "Échec d'enregistrement du fichier : Dossier Documents introuvable";
    await expect.poll(() => id('message-titre').innerText()).toBe(attendu);
    await expect.poll(() => message().innerText()).toBe(attendu);
    const { nom } = await telecharger(id('telecharger-titre-pdf'));
    await expect.poll(() => id('message-titre').innerText()).toBe(`Fichier « ${nom} » téléchargé.`);
  });

  it('Escape closes the dialog first, then leaves the screen', async () => {
    await page.keyboard.press('Escape');
    await page.getByRole('dialog', { name: 'Titre officiel ZELVAR' }).waitFor({ state: 'detached' });
    await expect.poll(() => id('ecran-formation').isVisible()).toBe(true);
    await expect.poll(() => message().innerText()).toMatch(/^Fichier « Certificat-ZELVAR-.+\.pdf » téléchargé\.$/);
  });

  it('a later 8/20 keeps 16, the dates and the reference', async () => {
    const [avant] = await lireTable(page, 'formation');
    await expect(evaluer('module1', 2)).resolves.toBe(
      'Note obtenue : 8/20 (2/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.',
    );
    await expect.poll(() => lireTable(page, 'formation')).toEqual([avant]);
    await expect.poll(() => id('carte-formation-module1').innerText()).toContain('Note : 16/20');
  });

  it('with all five passed, the diploma opened twice has two references', async () => {
    await expect.poll(() => id('carte-diplome').count()).toBe(0);
    for (const m of ['module2', 'module3', 'module4', 'module5']) {
      await expect(evaluer(m, 5)).resolves.toMatch(/^Évaluation réussie pour .+ : 20\/20 \(5\/5 bonnes réponses\)\. Certificat officiel débloqué !$/);
    }
    await expect.poll(() => id('progression-formation').innerText()).toContain('5 module(s) réussi(s) sur 5');
    await expect.poll(() => id('carte-diplome').innerText()).toContain('Tous les 5 modules ont atteint le seuil de 14/20.');
    const references: string[] = [];
    for (let i = 0; i < 2; i += 1) {
      await id('diplome-formation').click();
      await expect.poll(() => page.getByRole('dialog', { name: 'Titre officiel ZELVAR' }).innerText()).toContain('Diplôme officiel ZELVAR');
      references.push(await id('reference-titre').innerText());
      await page.getByRole('dialog').getByRole('button', { name: 'Fermer', exact: true }).click();
      await page.waitForTimeout(5);
    }
    expect(references[0]).toMatch(/^DIPL-FRL-\d{4}$/);
    expect(references[1]).toMatch(/^DIPL-FRL-\d{4}$/);
    expect(references[0]).not.toBe(references[1]);
  });

  it('downloads the diploma', async () => {
    await id('diplome-formation').click();
    const reference = await id('reference-titre').innerText();
    const { nom, chemin } = await telecharger(id('telecharger-titre-pdf'));
    expect(nom).toBe(`Diplome-ZELVAR-${reference}.pdf`);
    const texte = outil('pdftotext', '-raw', chemin, '-').replace(/\s+/g, ' ');
    expect(texte).toContain('DIPLÔME OFFICIEL ZELVAR DE FIN DE FORMATION');
    expect(texte).toContain('Parcours validé Intégralité des 5 modules métier');
    await page.keyboard.press('Escape');
  });
});

describe('practice', () => {
  it('creates and deletes a training record; home counts and tombstones stay as they were', async () => {
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    const tombstonesAvant = await lireTable(page, 'meta');
    await id('entrainer-module1').click();
    await page.getByText('Mode formation — Données fictives isolées').waitFor();
    await page.locator('[data-testid="espace-module"][data-module="module1"]').waitFor();
    await page.getByRole('button', { name: 'Ajouter Article quincaillerie', exact: true }).click();
    await id('champ-designation').fill('Essai de formation');
    await id('champ-prix_achat').fill('100');
    await id('champ-prix_unitaire').fill('150');
    await id('enregistrer-fiche').click();
    await expect.poll(() => id('message-espace').locator('span').innerText()).toBe('Enregistrement créé avec succès.');
    await page.keyboard.press('Escape');
    await id('ecran-formation').waitFor();
    await expect.poll(() => id('fiches-formation-module1').innerText()).toBe('1');

    await id('entrainer-module1').click();
    await id('ligne-fiche').first().getByRole('checkbox').check();
    await page.getByRole('button', { name: 'Supprimer (1)' }).click();
    const confirmation = page.getByRole('dialog', { name: 'Confirmer la suppression' });
    await confirmation.getByRole('button', { name: 'Confirmer la suppression' }).click();
    await expect.poll(() => id('message-espace').locator('span').innerText()).toBe('1 élément(s) supprimé(s) définitivement.');
    await page.keyboard.press('Escape');
    await expect.poll(() => id('fiches-formation-module1').innerText()).toBe('0');

    await page.getByRole('button', { name: 'Revenir au mode opérationnel' }).click();
    await id('nav-accueil').first().click();
    await expect.poll(() => id('kpi-total-fiches').innerText()).toBe('0');
    await expect.poll(() => lireTable(page, 'meta')).toEqual(tombstonesAvant);
    await expect.poll(() => lireTable(page, 'catalogue_quincaillerie')).toEqual([]);
  });
});

describe('help and about', () => {
  it('"Guide interactif" opens the help on its getting-started tab', async () => {
    await page.getByRole('button', { name: 'Guide interactif' }).click();
    await id('ecran-aide').waitFor();
    await expect.poll(() => id('ecran-aide').locator('h2').innerText()).toBe('Aide interactive hors ligne — ZELVAR Ferrolia');
    await expect.poll(() => id('ecran-aide').innerText()).toContain('Guide pas-à-pas disponible sans Internet · Assistance WhatsApp : +22500000000');
    await expect.poll(() => id('onglet-aide-demarrage').getAttribute('aria-selected')).toBe('true');
    await expect.poll(() => id('panneau-aide').innerText()).toContain('1. Travail 100 % hors ligne et données locales');
  });

  it('every module tab shows its guide; "Ouvrir {nom}" then back returns to the help', async () => {
    for (const [m, libelle] of [['module1', 'Catalogue & Tarifs'], ['module2', 'Ventes & Devis'], ['module3', 'Stocks Dépôt'], ['module4', 'Achats & Livraisons'], ['module5', 'Caisse & Résultat']]) {
      await id(`onglet-aide-${m}`).click();
      await expect.poll(() => id(`onglet-aide-${m}`).innerText()).toBe(libelle);
      await expect.poll(() => id('panneau-aide').innerText()).toMatch(/^Module : /);
    }
    await expect.poll(() => id('panneau-aide').innerText()).toContain(
      'Objet géré : Opération caisse · Document associé : Journal de caisse et clôture journalière quincaillerie A4.',
    );
    await id('ouvrir-aide-module5').click();
    await page.locator('[data-testid="espace-module"][data-module="module5"]').waitFor();
    await page.keyboard.press('Escape');
    await id('ecran-aide').waitFor();
    await page.getByRole('button', { name: 'Ouvrir la Formation' }).click();
    await id('ecran-formation').waitFor();
  });

  it('About shows the identity, the publisher and the licences', async () => {
    await allerA('apropos');
    const ecran = id('ecran-apropos');
    await ecran.waitFor();
    for (const attendu of [
      'À propos — ZELVAR Ferrolia',
      'Version publique 1.0.1',
      'Pilotez hors ligne votre quincaillerie de quartier',
      'Assistance officielle ZELVAR (WhatsApp) : +22500000000',
      'Portail officiel : https://www.zelvar.example',
      'POUR ZELVAR',
    ]) {
      await expect.poll(() => ecran.innerText()).toContain(attendu);
    }
    await expect.poll(() => ecran.getByAltText('Logo officiel ZELVAR').evaluate((i: HTMLImageElement) => i.naturalWidth)).toBe(292);
    await expect.poll(() => ecran.getByAltText('Logo HDR ZELVAR Ferrolia').isVisible()).toBe(true);
    const licences = id('licences-tierces');
    await expect.poll(() => licences.locator('h3').innerText()).toBe('Composants tiers et licences');
    await expect.poll(() => id('licence-tierce').count()).toBeGreaterThan(80);
    const titres = await id('licence-tierce').locator('summary').allInnerTexts();
    for (const attendu of ['react 18.3.1 — MIT', 'dexie 4.4.7 — Apache-2.0', 'pdfmake 0.2.23 — MIT', 'Roboto (police) 3.014 — OFL-1.1']) {
      expect(titres).toContain(attendu);
    }
    expect(titres.some((t) => t.startsWith('libasio-dev '))).toBe(true);
    const dexie = id('licence-tierce').filter({ hasText: 'dexie 4.4.7' });
    await dexie.locator('summary').click();
    await expect.poll(() => dexie.locator('pre').innerText()).toContain('Apache License');
  });

  it('never asked for anything outside the page\'s origin, and raised no page error', () => {
    expect(horsOrigine).toEqual([]);
    expect(erreurs).toEqual([]);
  });
});

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { id, bancNavigateur, controlesSousLigne, lireTable } from './outils-shell';

const TABLES = ['catalogue_quincaillerie', 'ventes_quincaillerie', 'stocks_quincaillerie', 'achats_grossistes', 'caisse_quincaillerie'];
const DECHIFFREUR = fileURLToPath(new URL('../../outils/sauvegarde.py', import.meta.url));
const PHRASE = 'Bonne phrase 2026';

const { nouvelleInstallation: ouvrir } = bancNavigateur();
let dossier: string;

beforeAll(() => {
  dossier = mkdtempSync(join(tmpdir(), 'frl-echanges-'));
});
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

async function allerParametres(page: Page) {
  await id(page, 'bouton-parametres').click();
  await id(page, 'ecran-parametres').waitFor();
}

/** Screenshots to look at, when FERROLIA_CAPTURES names a folder. */
async function capturer(page: Page, nom: string): Promise<void> {
  const dossierCaptures = process.env.FERROLIA_CAPTURES;
  if (dossierCaptures) await page.screenshot({ path: `${dossierCaptures}/${nom}.png` });
}

const message = (page: Page, testId: string) => id(page, testId).locator('span').innerText();

async function toutesTables(page: Page) {
  const tables: Record<string, unknown[]> = {};
  for (const t of TABLES) tables[t] = (await lireTable(page, t)).sort((a, b) => String(a.id).localeCompare(String(b.id)));
  return tables;
}

describe('encrypted backup', () => {
  it('export (a download) restores into a fresh profile with every record equal; bad passphrases change nothing', async () => {
    const a = await ouvrir();
    await allerParametres(a.page);
    await id(a.page, 'btn-generer-exemples').click();
    await expect.poll(() => message(a.page, 'message-parametres'), { timeout: 60_000 }).toContain('16');
    await id(a.page, 'btn-exporter-sauvegarde').click();
    await id(a.page, 'input-phrase-sauvegarde').fill('12345');
    await id(a.page, 'confirmer-sauvegarde').click();
    await expect.poll(() => id(a.page, 'erreur-sauvegarde').innerText(), { timeout: 60_000 }).toBe('La phrase secrète doit contenir au moins 6 caractères.');
    await id(a.page, 'input-phrase-sauvegarde').fill(PHRASE);
    await expect.poll(() => id(a.page, 'erreur-sauvegarde').innerText(), { timeout: 60_000 }).toBe('');
    // Typed twice: a slip in the second field is refused before anything is written.
    await id(a.page, 'input-phrase-sauvegarde-confirmation').fill(PHRASE.slice(0, -1));
    await id(a.page, 'confirmer-sauvegarde').click();
    await expect.poll(() => id(a.page, 'erreur-sauvegarde').innerText()).toBe('Les deux phrases secrètes ne correspondent pas.');
    await id(a.page, 'input-phrase-sauvegarde-confirmation').fill(PHRASE);
    const [telechargement] = await Promise.all([a.page.waitForEvent('download', { timeout: 60_000 }), id(a.page, 'confirmer-sauvegarde').click()]);
    const nom = telechargement.suggestedFilename();
    expect(nom).toMatch(/^frl-sauvegarde-\d{13}\.zelvar\.json$/);
    const chemin = join(dossier, nom);
    await telechargement.saveAs(chemin);
    await expect.poll(() => message(a.page, 'message-parametres'), { timeout: 60_000 }).toBe(`Sauvegarde chiffrée AES-256-GCM créée. Fichier « ${nom} » téléchargé.`);
    await expect.poll(() => id(a.page, 'modal-sauvegarde').count()).toBe(0);
    const avant = await toutesTables(a.page);

    // The file opens with a decryptor written from the format alone.
    const clair = JSON.parse(execFileSync('python3', [DECHIFFREUR, 'dechiffrer', PHRASE], { input: readFileSync(chemin) }).toString());
    expect(Object.keys(clair)).toEqual(['application', 'exporte_le', 'structure', ...TABLES]);

    const b = await ouvrir();
    await allerParametres(b.page);
    // The second installation holds records of its own, all made after the backup.
    await id(b.page, 'btn-generer-exemples').click();
    await expect.poll(() => message(b.page, 'message-parametres'), { timeout: 60_000 }).toContain('16');
    const vierge = await toutesTables(b.page);
    expect(await b.page.getByLabel('Confirmer la phrase secrète *').count()).toBe(0);
    await id(b.page, 'input-restaurer-sauvegarde').setInputFiles(chemin);
    await id(b.page, 'modal-sauvegarde').waitFor();
    await id(b.page, 'input-phrase-sauvegarde').fill(PHRASE.slice(0, -1) + '7');
    await id(b.page, 'confirmer-sauvegarde').click();
    await expect.poll(() => id(b.page, 'erreur-sauvegarde').innerText(), { timeout: 60_000 }).toBe('Phrase secrète incorrecte ou fichier de sauvegarde invalide.');
    await expect.poll(() => toutesTables(b.page)).toEqual(vierge);

    await id(b.page, 'input-phrase-sauvegarde').fill(PHRASE);
    await id(b.page, 'confirmer-sauvegarde').click();
    // What it replaces is said, and nothing is written before it is confirmed.
    await expect
      .poll(() => id(b.page, 'apercu-restauration').innerText(), { timeout: 60_000 })
      .toBe('Restaurer remplacera les 5 modules : 16 fiches actuelles, dont 16 créées après cette sauvegarde');
    expect(await b.page.evaluate(() => document.activeElement?.getAttribute('data-testid'))).toBe('apercu-restauration');
    await expect.poll(() => toutesTables(b.page)).toEqual(vierge);
    await expect.poll(() => id(b.page, 'confirmer-sauvegarde').innerText()).toBe('Confirmer la restauration');
    await id(b.page, 'confirmer-sauvegarde').click();
    await expect.poll(() => message(b.page, 'message-parametres'), { timeout: 60_000 }).toBe('Sauvegarde restaurée : 5 module(s), 16 fiche(s).');
    await expect.poll(() => toutesTables(b.page)).toEqual(avant);
    expect(a.erreurs.concat(b.erreurs)).toEqual([]);
  });

  it('a file that is no backup is refused after the passphrase; Escape closes the dialog', async () => {
    const { page } = await ouvrir();
    await allerParametres(page);
    const faux = join(dossier, 'paquet.json');
    writeFileSync(faux, JSON.stringify({ version_format: 1, tables: {}, tombstones: [] }));
    await id(page, 'input-restaurer-sauvegarde').setInputFiles(faux);
    await id(page, 'input-phrase-sauvegarde').fill(PHRASE);
    await id(page, 'confirmer-sauvegarde').click();
    await expect.poll(() => id(page, 'erreur-sauvegarde').innerText(), { timeout: 60_000 }).toBe('Phrase secrète incorrecte ou fichier de sauvegarde invalide.');
    await page.keyboard.press('Escape');
    await id(page, 'modal-sauvegarde').waitFor({ state: 'detached' });
    await id(page, 'ecran-parametres').waitFor();
  });
});

describe('sync packages and conflicts', () => {
  async function importer(page: Page, paquet: unknown, nom = 'sync.json') {
    const chemin = join(dossier, nom);
    writeFileSync(chemin, JSON.stringify(paquet, null, 2));
    await id(page, 'input-importer-paquet-sync').setInputFiles(chemin);
  }

  it('three conflicts: "(3 restants)" … "(1 restant)", each choice written and journaled, "Reporter" and Escape empty the queue', async () => {
    const { page, erreurs } = await ouvrir({ largeur: 800, hauteur: 600 });
    await allerParametres(page);
    await id(page, 'btn-generer-exemples').click();
    await expect.poll(() => message(page, 'message-parametres'), { timeout: 60_000 }).toContain('16');
    await id(page, 'nav-equipe').click();
    await id(page, 'ecran-equipe').waitFor();

    const [telechargement] = await Promise.all([page.waitForEvent('download'), id(page, 'btn-exporter-paquet-sync').click()]);
    const propre = JSON.parse(readFileSync(await telechargement.path(), 'utf-8'));
    expect(telechargement.suggestedFilename()).toMatch(/^sync-frl-\d{13}\.json$/);
    await expect.poll(() => message(page, 'message-equipe'), { timeout: 60_000 }).toMatch(/^Paquet de synchronisation exporté \(incluant 0 suppression\(s\)\)\. Fichier « sync-frl-\d+\.json » téléchargé\.$/);

    await importer(page, propre);
    await expect.poll(() => message(page, 'message-equipe'), { timeout: 60_000 }).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer.');

    const modifie = structuredClone(propre);
    for (const f of modifie.tables.catalogue_quincaillerie.slice(0, 3)) f.designation = `${String(f.designation)} (autre poste)`;
    modifie.tables.caisse_quincaillerie.push({ id: 'nouvelle-caisse', version_enregistrement: 1, libelle_operation: 'Ajout distant' });
    await importer(page, modifie);
    await expect.poll(() => message(page, 'message-equipe'), { timeout: 60_000 }).toBe('Synchronisation : 1 ajouté(s), 0 mis à jour, 0 supprimé(s), 3 conflit(s) à arbitrer.');
    const titre = () => id(page, 'titre-conflits').innerText();
    await expect.poll(titre, { timeout: 30_000 }).toBe('Conflit de synchronisation (3 restants)');
    await expect.poll(() => id(page, 'modal-conflits-sync').locator('tr.zelvar-conflit-diff').count()).toBe(1);

    await id(page, 'conflit-prendre-distant').click();
    await expect.poll(titre, { timeout: 30_000 }).toBe('Conflit de synchronisation (2 restants)');
    await id(page, 'conflit-garder-local').click();
    await expect.poll(titre, { timeout: 30_000 }).toBe('Conflit de synchronisation (1 restant)');
    await id(page, 'conflit-reporter').click();
    await id(page, 'modal-conflits-sync').waitFor({ state: 'detached' });
    // The last choice's outcome stays readable in its own place: no control of the screen under it.
    await expect.poll(() => id(page, 'message-conflits').innerText()).not.toBe('');
    await expect.poll(() => controlesSousLigne(page, 'message-conflits', 'ecran-equipe')).toEqual([]);

    const catalogue = await lireTable(page, 'catalogue_quincaillerie');
    const [premier, second, troisieme] = propre.tables.catalogue_quincaillerie.map((f: { id: string }) => catalogue.find((c) => c.id === f.id));
    expect([premier.version_enregistrement, premier.designation]).toEqual([2, modifie.tables.catalogue_quincaillerie[0].designation]);
    expect([second.version_enregistrement, second.designation]).toEqual([2, propre.tables.catalogue_quincaillerie[1].designation]);
    expect(troisieme.version_enregistrement).toBe(1);
    const actions = (await lireTable(page, 'journal')).map((e) => e.action);
    expect(actions.filter((a) => String(a).startsWith('CONFLIT_RESOLU'))).toHaveLength(2);
    expect(actions).toContain('SYNC_PAQUET');

    // Imported again: only the postponed one conflicts; Escape drops it without leaving the screen.
    await importer(page, modifie, 'sync2.json');
    await expect.poll(() => message(page, 'message-equipe'), { timeout: 60_000 }).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.');
    await expect.poll(titre, { timeout: 30_000 }).toBe('Conflit de synchronisation (1 restant)');
    await page.keyboard.press('Escape');
    await id(page, 'modal-conflits-sync').waitFor({ state: 'detached' });
    await id(page, 'ecran-equipe').waitFor();
    expect(erreurs).toEqual([]);
  });

  it('a deletion of an older version than the one edited here is a conflict the dialog names; taking it deletes the record', async () => {
    const { page, erreurs } = await ouvrir({ largeur: 800, hauteur: 700 });
    await allerParametres(page);
    await id(page, 'btn-generer-exemples').click();
    await expect.poll(() => message(page, 'message-parametres'), { timeout: 60_000 }).toContain('16');
    const [exemple] = await lireTable(page, 'catalogue_quincaillerie');
    // The other installation deleted version 1; this one holds it at version 1 too, then edits it (version 2).
    const paquet = (version: number) => ({
      version_format: 1,
      tables: {},
      tombstones: [{ table: 'catalogue_quincaillerie', id: exemple.id, deleted_at: '2026-01-03T00:00:00.000Z', deleted_by: 'autre', version_supprimee: version }],
    });
    await page.evaluate(async (cle) => {
      const r = indexedDB.open('zelvar_com_zelvar_ferrolia');
      const db: IDBDatabase = await new Promise((ok) => (r.onsuccess = () => ok(r.result)));
      const tx = db.transaction('catalogue_quincaillerie', 'readwrite');
      const table = tx.objectStore('catalogue_quincaillerie');
      const lue: IDBRequest = table.get(cle);
      lue.onsuccess = () => table.put({ ...lue.result, designation: 'Éditée ici', version_enregistrement: 2 });
      await new Promise((ok) => (tx.oncomplete = ok));
      db.close();
    }, String(exemple.id));
    await id(page, 'nav-equipe').click();
    await id(page, 'ecran-equipe').waitFor();
    await importer(page, paquet(1), 'suppression.json');
    await expect.poll(() => message(page, 'message-equipe'), { timeout: 60_000 }).toBe('Synchronisation : 0 ajouté(s), 0 mis à jour, 0 supprimé(s), 1 conflit(s) à arbitrer.');
    const dialogue = id(page, 'modal-conflits-sync');
    await expect.poll(() => dialogue.innerText(), { timeout: 30_000 }).toContain("Cette fiche a été supprimée sur un appareil alors qu'elle était modifiée sur l'autre.");
    expect(await dialogue.locator('th').allInnerTexts()).toEqual(['Champ', 'Ma version locale (v2)', 'Version distante / Maître (supprimée, v1)']);
    await capturer(page, 'conflit-suppression-800');
    expect((await lireTable(page, 'catalogue_quincaillerie')).some((f) => f.id === exemple.id)).toBe(true);
    await id(page, 'conflit-prendre-distant').click();
    await dialogue.waitFor({ state: 'detached' });
    await expect.poll(async () => (await lireTable(page, 'catalogue_quincaillerie')).some((f) => f.id === exemple.id)).toBe(false);
    expect((await lireTable(page, 'journal')).map((e) => `${String(e.action)} ${String(e.details)}`)).toContain('CONFLIT_RESOLU_DISTANT suppression;version=2');
    expect(erreurs).toEqual([]);
  });

  it('a file that is not JSON is refused with nothing written', async () => {
    const { page } = await ouvrir();
    await id(page, 'nav-equipe').click();
    const chemin = join(dossier, 'casse.json');
    writeFileSync(chemin, '{"tables": {');
    const avant = await lireTable(page, 'journal');
    await id(page, 'input-importer-paquet-sync').setInputFiles(chemin);
    await expect.poll(() => message(page, 'message-equipe'), { timeout: 60_000 }).toBe('Fichier de synchronisation invalide.');
    await expect.poll(() => lireTable(page, 'journal')).toEqual(avant);
  });
});

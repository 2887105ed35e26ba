import { readFile } from 'node:fs/promises';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Locator, Page } from 'playwright-core';
import { lancerChromium, nouvellePage } from '../support/navigateur';
import { servirDist, type ServeurStatique } from '../support/serveur';

// The flows run one after the other in one signed-in page, as an owner would use the application.
let serveur: ServeurStatique;
let navigateur: Browser;
let contexte: BrowserContext;
let page: Page;
const erreurs: string[] = [];

const id = (testId: string) => page.getByTestId(testId);
const message = () => id('message-espace').locator('span');
const ligneCompte = () => id('ligne-compte');
const lignes = () => id('ligne-fiche');
const bouton = (nom: string | RegExp) => page.getByRole('button', { name: nom, exact: typeof nom === 'string' });
const champ = (cle: string) => id(`champ-${cle}`);

async function ouvrirModule(moduleId: string) {
  await id(`nav-${moduleId}`).first().click();
  await page.locator(`[data-testid="espace-module"][data-module="${moduleId}"]`).waitFor();
}

async function colonne(indice: number): Promise<string[]> {
  return lignes().evaluateAll((trs, i) => trs.map((tr) => (tr.children[i] as HTMLElement).innerText.trim()), indice);
}

async function creerArticle(designation: string, achat: string, vente: string) {
  await bouton('Ajouter Article quincaillerie').click();
  await champ('designation').fill(designation);
  await champ('prix_achat').fill(achat);
  await champ('prix_unitaire').fill(vente);
  await id('enregistrer-fiche').click();
  await expect.poll(() => message().innerText()).toBe('Enregistrement créé avec succès.');
}

async function telecharger(declencheur: Locator): Promise<{ nom: string; contenu: Buffer }> {
  const [telechargement] = await Promise.all([page.waitForEvent('download'), declencheur.click()]);
  const chemin = await telechargement.path();
  return { nom: telechargement.suggestedFilename(), contenu: await readFile(chemin) };
}

beforeAll(async () => {
  serveur = await servirDist();
  navigateur = await lancerChromium();
  ({ contexte, page } = await nouvellePage(navigateur));
  page.on('pageerror', (e) => erreurs.push(String(e)));
  await page.goto(serveur.url);
  await id('champ-identifiant').fill('patron');
  await id('champ-pin').fill('123456');
  await id('bouton-creer-proprietaire').click();
  await id('accueil').waitFor();
});
afterAll(async () => {
  await contexte?.close();
  await navigateur?.close();
  await serveur?.fermer();
});

describe('catalogue list, form and sheet', () => {
  it('an empty module offers to create the first element', async () => {
    await ouvrirModule('module1');
    await expect.poll(() => id('etat-liste').innerText()).toContain(
      'Aucun élément enregistré dans Catalogue matériaux, peinture et outillage.',
    );
    await expect.poll(() => ligneCompte().innerText()).toBe('0 élément');
    await expect.poll(() => bouton('Créer le premier élément').isVisible()).toBe(true);
  });

  it('creates an article, shows it with its computed margin and counts it', async () => {
    await creerArticle('Ciment Portland CPJ 42.5', '4300', '5000');
    await expect.poll(() => ligneCompte().innerText()).toBe('1 élément');
    await expect.poll(() => lignes().first().innerText()).toContain('Ciment Portland CPJ 42.5');
    // The computed margin is money like the prices: shown as an amount.
    expect((await lignes().first().innerText()).split('\t').slice(4, 7)).toEqual(['4\u00a0300 FCFA', '5\u00a0000 FCFA', '700 FCFA']);
  });

  it('refuses a form with a missing required field and saves nothing', async () => {
    await bouton('Ajouter Article quincaillerie').click();
    await champ('prix_achat').fill('10');
    await champ('prix_unitaire').fill('20');
    await id('enregistrer-fiche').click();
    await expect.poll(() => id('erreur-designation').innerText()).toBe('Le champ « Matériau / Outil / Peinture » est obligatoire.');
    await bouton('Annuler').click();
    await bouton('Abandonner').click();
    await expect.poll(() => ligneCompte().innerText()).toBe('1 élément');
  });

  it('edits an article, reports it, and its sheet shows the next version', async () => {
    await lignes().first().getByRole('button', { name: 'Modifier' }).click();
    await expect.poll(() => page.getByRole('heading', { name: 'Modifier — Article quincaillerie' }).isVisible()).toBe(true);
    await champ('prix_unitaire').fill('5200');
    await champ('observations').fill('Sacs secs sur palettes surélevées, tarif dégressif dès 20 sacs');
    await bouton('Mettre à jour').click();
    await expect.poll(() => message().innerText()).toBe('Modifications enregistrées.');
    await lignes().first().getByRole('button', { name: 'Ouvrir' }).click();
    await expect.poll(() => id('fiche-version').innerText()).toBe('Version 2');
    await expect.poll(() => id('fiche-prix_unitaire').innerText()).toBe('Prix vente (FCFA)\n5\u00a0200 FCFA');
    await expect.poll(() => id('fiche-observations').getAttribute('class')).toContain('zelvar-pleine');
    await bouton('Retour à la liste').click();
    await lignes().first().waitFor();
  });

  it('replaces a grouped amount when tabbing in, and keeps the caret of a click', async () => {
    await lignes().first().getByRole('button', { name: 'Modifier' }).click();
    const prix = champ('prix_unitaire');
    await expect.poll(() => prix.inputValue()).toBe('5\u202f200');
    await champ('prix_achat').click();
    await page.keyboard.press('Tab');
    await page.keyboard.type('5300');
    await expect.poll(() => prix.inputValue()).toBe('5300');
    // A click at either end of the grouped text puts the caret there rather than selecting everything.
    const cadre = (await prix.boundingBox())!;
    for (const [x, chiffre, attendu] of [[cadre.width - 3, '0', '53000'], [3, '1', '153000']] as const) {
      await champ('prix_achat').click();
      await prix.click({ position: { x, y: cadre.height / 2 } });
      await page.keyboard.type(chiffre);
      await expect.poll(() => prix.inputValue()).toBe(attendu);
    }
    await bouton('Annuler').click();
    await bouton('Abandonner').click();
    await lignes().first().waitFor();
  });

  it('keeps the abandoned input of a new form as a draft for the next one', async () => {
    await bouton('Ajouter Article quincaillerie').click();
    await champ('designation').fill('Brouillon de tôle');
    await bouton('Annuler').click();
    await expect.poll(() => page.getByRole('dialog', { name: 'Modifications non enregistrées' }).isVisible()).toBe(true);
    await bouton('Abandonner').click();
    await lignes().first().waitFor();
    await bouton('Ajouter Article quincaillerie').click();
    await expect.poll(() => champ('designation').inputValue()).toBe('Brouillon de tôle');
    await champ('designation').fill('Tôle Bac Alu Galvanisée 3 m');
    await champ('prix_achat').fill('4900');
    await champ('prix_unitaire').fill('6200');
    await id('enregistrer-fiche').click();
    await expect.poll(() => message().innerText()).toBe('Enregistrement créé avec succès.');
    // A successful creation removes the draft.
    await bouton('Ajouter Article quincaillerie').click();
    await expect.poll(() => champ('designation').inputValue()).toBe('');
    await bouton('Annuler').click();
  });
});

describe('sales form: reference pick and quick creation', () => {
  it('picking an article copies its sale price and the totals follow live', async () => {
    await ouvrirModule('module2');
    await bouton('Ajouter Vente / Facture').click();
    await expect.poll(() => champ('numero_facture').inputValue()).toMatch(/^VEN-\d{4}-\d{4}$/);
    await champ('nom_client').fill('Chantier Villa Djiri');
    await champ('code_article').fill('Ciment Portland CPJ 42.5');
    await expect.poll(() => champ('prix_unitaire').inputValue()).toBe('5\u202f200');
    await champ('quantite').fill('3');
    await champ('montant_verse').fill('10000');
    await expect.poll(() => champ('montant_total').inputValue()).toBe('15\u00a0600 FCFA');
    await expect.poll(() => champ('reste_a_payer').inputValue()).toBe('5\u00a0600 FCFA');
  });

  it('quick creation adds the article, selects it and copies its price', async () => {
    await expect.poll(() => id('creation-rapide-code_article').getAttribute('title')).toBe('Créer rapidement : Article quincaillerie');
    await bouton('Créer rapidement : Article quincaillerie').click();
    const dialogue = page.getByRole('dialog', { name: 'Création rapide — Article quincaillerie' });
    await dialogue.waitFor();
    await dialogue.getByRole('button', { name: 'Créer et sélectionner' }).click();
    await expect.poll(() => id('erreur-creation-rapide').innerText()).toBe(
      'Le champ « Matériau / Outil / Peinture » est obligatoire.',
    );
    await id('champ-qa-designation').fill('Peinture Acrylique Blanc 25 kg');
    await id('champ-qa-prix_achat').fill('16500');
    await id('champ-qa-prix_unitaire').fill('21500');
    await dialogue.getByRole('button', { name: 'Créer et sélectionner' }).click();
    await expect.poll(() => message().innerText()).toBe(
      'Article quincaillerie « Peinture Acrylique Blanc 25 kg » créé et sélectionné.',
    );
    await expect.poll(() => champ('code_article').inputValue()).toBe('Peinture Acrylique Blanc 25 kg');
    await expect.poll(() => champ('prix_unitaire').inputValue()).toBe('21\u202f500');
    await id('enregistrer-fiche').click();
    await expect.poll(() => message().innerText()).toBe('Enregistrement créé avec succès.');
    await expect.poll(() => ligneCompte().innerText()).toBe('1 élément');
  });

  it('quick creation of a stock reference from a purchase offers its required unit cost', async () => {
    await ouvrirModule('module4');
    await bouton("Ajouter Bon d'approvisionnement").click();
    await id('creation-rapide-code_stock').click();
    const dialogue = page.getByRole('dialog', { name: 'Création rapide — Référence en stock' });
    await id('champ-qa-designation').fill('Sable de rivière');
    await id('champ-qa-quantite_stock').fill('12');
    await id('champ-qa-seuil_alerte').fill('4');
    await id('champ-qa-prix_unitaire').fill('7500');
    await dialogue.getByRole('button', { name: 'Créer et sélectionner' }).click();
    await expect.poll(() => message().innerText()).toBe('Référence en stock « Sable de rivière » créé et sélectionné.');
    await expect.poll(() => champ('prix_unitaire').inputValue()).toBe('7\u202f500');
    await bouton('Annuler').click();
    await bouton('Abandonner').click();
  });
});

describe('CSV, search, filter, sort, selection and deletion on the catalogue', () => {
  const CSV_IMPORT = [
    'code_article;designation;categorie;prix_achat;prix_unitaire;statut;observations',
    'IMP-1;"Vis 4;40 mm ""inox""";Clous, Visserie & Serrurerie;1 200;1500;Disponible;"Boîte de 100',
    'rangée bac 3"',
    'IMP-2;Dépôt sable lavé;Ciment, Fer & Gros œuvre;900;1 100;Archivé;',
    'IMP-3;CIMENT blanc;Ciment, Fer & Gros œuvre;8000;9500,50;Sur commande;',
  ].join('\r\n');

  it('imports a semicolon file with a quoted semicolon, quotes and a line break', async () => {
    await ouvrirModule('module1');
    await id('choix-csv').setInputFiles({ name: 'articles.csv', mimeType: 'text/csv', buffer: Buffer.from(CSV_IMPORT, 'utf8') });
    // An amount with a fraction is an anomaly the summary names before anything is written.
    await expect.poll(() => id('resume-import-anomalies').innerText()).toBe(
      "ligne 4 — « Prix vente » : « 9500,50 » n'est pas un montant entier, importé comme 9500,5",
    );
    await id('btn-confirmer-import').click();
    await expect.poll(() => message().innerText()).toBe('3 ligne(s) importée(s) depuis le fichier CSV. Encodage lu : UTF-8.');
    await expect.poll(() => ligneCompte().innerText()).toBe('6 éléments');
  });

  it('reads a file that is not UTF-8 as Windows-1252, and imports nothing when its summary is cancelled', async () => {
    await id('choix-csv').setInputFiles({
      name: 'latin1.csv',
      mimeType: 'text/csv',
      buffer: Buffer.from([...Buffer.from('designation;prix_achat\n'), 0x44, 0xe9, 0x70, 0xf4, 0x74, 0x3b, 0x78, 0x0a]),
    });
    await expect.poll(() => id('resume-import-csv').innerText()).toContain('1 ligne(s) à importer (encodage lu : Windows-1252).');
    await expect(id('resume-import-anomalies').innerText()).resolves.toBe("ligne 2 — « Prix achat » : « x » n'est pas un montant, importé comme 0");
    await id('btn-annuler-import').click();
    await expect.poll(() => message().innerText()).toBe('Import CSV annulé : aucune ligne importée.');
    await expect(id('resume-import-csv').count()).resolves.toBe(0);
    await id('choix-csv').setInputFiles({ name: 'vide.csv', mimeType: 'text/csv', buffer: Buffer.from('designation;prix_achat\r\n') });
    await expect.poll(() => message().innerText()).toBe('Le fichier CSV ne contient aucune donnée à importer.');
    await expect.poll(() => ligneCompte().innerText()).toBe('6 éléments');
  });

  it('searches without accents or case, over every stored value', async () => {
    const recherche = page.getByRole('searchbox', { name: 'Rechercher dans Catalogue matériaux, peinture et outillage' });
    await recherche.fill('ciment b');
    await expect.poll(() => colonne(2)).toEqual(['CIMENT blanc']);
    await recherche.fill('PORTLAND cpj');
    await expect.poll(() => colonne(2)).toEqual(['Ciment Portland CPJ 42.5']);
    await recherche.fill('depot');
    await expect.poll(() => colonne(2)).toEqual(['Dépôt sable lavé']);
    await recherche.fill('rangée bac');
    await expect.poll(() => colonne(2)).toEqual(['Vis 4;40 mm "inox"']);
    await recherche.fill('zzz introuvable');
    await expect.poll(() => id('etat-liste').innerText()).toContain('Aucun résultat ne correspond à votre recherche ou à vos filtres.');
    await bouton('Effacer les filtres').click();
    await expect.poll(() => ligneCompte().innerText()).toBe('6 éléments');
    await expect.poll(() => recherche.inputValue()).toBe('');
  });

  it('filters by status and the indicators follow', async () => {
    await page.getByRole('combobox', { name: 'Filtrer par statut' }).selectOption('Archivé');
    await expect.poll(() => ligneCompte().innerText()).toBe('1 élément');
    await expect.poll(() => id('indicateurs').innerText()).toMatch(/Total références\s+1/);
    await page.getByRole('combobox', { name: 'Filtrer par statut' }).selectOption('TOUS');
    await expect.poll(() => ligneCompte().innerText()).toBe('6 éléments');
    await expect.poll(() => id('indicateurs').innerText()).toMatch(/Total références\s+6/);
  });

  it('sorts numbers as numbers, toggles the direction, and a new column starts ascending', async () => {
    await id('entete-prix_unitaire').click();
    await expect.poll(() => id('entete-prix_unitaire').innerText()).toBe('Prix vente [A-Z]');
    await expect.poll(() => colonne(5)).toEqual(
      ['1 100 FCFA', '1 500 FCFA', '5 200 FCFA', '6 200 FCFA', '9 501 FCFA', '21 500 FCFA'].map((t) => t.replace(/ (?=\d)/g, '\u00a0')),
    );
    await id('entete-prix_unitaire').click();
    await expect.poll(() => id('entete-prix_unitaire').innerText()).toBe('Prix vente [Z-A]');
    expect((await colonne(5))[0]).toBe('21\u00a0500 FCFA');
    await id('entete-designation').click();
    await expect.poll(() => id('entete-designation').innerText()).toBe('Matériau / Outil / Peinture [A-Z]');
    await expect.poll(async () => (await colonne(2)).slice(0, 3)).toEqual(['CIMENT blanc', 'Ciment Portland CPJ 42.5', 'Dépôt sable lavé']);
  });

  it('exports the shown records as CSV and re-imports them as new copies with the same text', async () => {
    const recherche = page.getByRole('searchbox', { name: 'Rechercher dans Catalogue matériaux, peinture et outillage' });
    await recherche.fill('imp-');
    await expect.poll(() => ligneCompte().innerText()).toBe('3 éléments');
    const { nom, contenu } = await telecharger(bouton('CSV'));
    expect(nom).toMatch(/^module1-\d{2}-\d{2}-\d{4}\.csv$/);
    await expect.poll(() => message().innerText()).toBe(`3 ligne(s) CSV exportée(s). Fichier « ${nom} » téléchargé.`);
    const texte = contenu.toString('utf8');
    expect([...contenu.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(texte.split('\r\n')[0]).toBe(
      '\uFEFFCode article;Matériau / Outil / Peinture;Catégorie;Unité vente;Prix achat;Prix vente;Marge unitaire;Marque / Calibre;Disponibilité;Caractéristiques techniques',
    );
    expect(texte).toContain('"Vis 4;40 mm ""inox"""');
    expect(texte).toContain('"Boîte de 100\r\nrangée bac 3"');
    expect(texte.endsWith('\r\n')).toBe(false);

    await id('choix-csv').setInputFiles({ name: nom, mimeType: 'text/csv', buffer: contenu });
    // Their codes exist: the summary says so, and "Importer tout" keeps creating copies by default.
    await expect.poll(() => id('resume-import-anomalies').innerText()).toContain('ligne 2 — « Code article » : « IMP-');
    await expect(id('choix-creer-fiches').isChecked()).resolves.toBe(true);
    await id('btn-confirmer-import').click();
    await expect.poll(() => message().innerText()).toBe('3 ligne(s) importée(s) depuis le fichier CSV. Encodage lu : UTF-8.');
    await expect.poll(() => ligneCompte().innerText()).toBe('6 éléments');
    await recherche.fill('rangée bac');
    await expect.poll(() => colonne(2)).toEqual(['Vis 4;40 mm "inox"', 'Vis 4;40 mm "inox"']);
    await recherche.fill('');
  });

  it('selects all shown records, clears them, then deletes two after confirmation', async () => {
    await expect.poll(() => ligneCompte().innerText()).toBe('9 éléments');
    const tout = page.getByRole('checkbox', { name: 'Tout sélectionner' });
    await tout.check();
    await expect.poll(() => bouton('Supprimer (9)').isVisible()).toBe(true);
    await tout.uncheck();
    await expect(bouton(/^Supprimer \(/).count()).resolves.toBe(0);

    await lignes().nth(0).getByRole('checkbox').check();
    await lignes().nth(1).getByRole('checkbox').check();
    const supprimees = (await colonne(1)).slice(0, 2);
    await bouton('Supprimer (2)').click();
    const dialogue = page.getByRole('dialog', { name: 'Confirmer la suppression' });
    await expect.poll(() => dialogue.innerText()).toContain('Voulez-vous supprimer définitivement 2 élément(s) sélectionné(s) ?');
    await dialogue.getByRole('button', { name: 'Confirmer la suppression' }).click();
    await expect.poll(() => message().innerText()).toBe('2 élément(s) supprimé(s) définitivement.');
    await expect.poll(() => ligneCompte().innerText()).toBe('7 éléments');
    await expect.poll(() => colonne(1)).not.toEqual(expect.arrayContaining(supprimees));
    await expect.poll(() => tout.isChecked()).toBe(false);
  });

  it('keeps the list state when coming back to the module, and nothing threw in the page', async () => {
    await ouvrirModule('module2');
    await ouvrirModule('module1');
    // The remembered sort comes back as the module opens, a render after its frame appears.
    await expect.poll(() => id('entete-designation').innerText()).toBe('Matériau / Outil / Peinture [A-Z]');
    expect(erreurs).toEqual([]);
  });
});

describe('phone profile', () => {
  it('shows three short columns, a totals row and the row action sheet', async () => {
    await page.setViewportSize({ width: 390, height: 800 });
    await id('table-compacte').waitFor();
    await expect
      .poll(async () => (await id('table-compacte').locator('thead th').allInnerTexts()).slice(1, 4).map((t) => t.replace(/ [▲▼]$/, '')))
      .toEqual(['Code article', 'Matériau', 'Prix']);
    // The phone's amount is the selling price (the purchase prices summed 29 900).
    await expect.poll(() => id('ligne-total').innerText()).toMatch(/^\s*Total \(7\)\s+38\u00a0100 FCFA\s*$/);
    await lignes().first().getByRole('button', { name: 'Actions' }).click();
    const feuille = page.getByRole('dialog', { name: /^Actions — / });
    await expect.poll(() => feuille.getByRole('button', { name: 'Ouvrir la fiche détaillée' }).isVisible()).toBe(true);
    await feuille.getByRole('button', { name: 'Fermer' }).click();
    await expect.poll(() => feuille.count()).toBe(0);
    await page.setViewportSize({ width: 1280, height: 800 });
  });
});

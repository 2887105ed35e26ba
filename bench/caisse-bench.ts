/**
 * The counter's benchmark: builds the application into a temporary folder, opens it in Debian's
 * Chromium with 10 000 catalogue articles and prints, from the click to the file handed to the
 * saving, a sale's till receipt cold (engine load) and warm (goal: under 300 ms) beside the same
 * receipt rendered by the engine under Node, a sheet of 240 shelf labels (goal: under 2 s), and the
 * time from a scanner's Enter in the catalogue's search box to the article's sheet drawn (goal:
 * under 50 ms) beside the bare code look-up over the same articles.
 *
 *   npx vite-node bench/caisse-bench.ts [runs]
 */
import { loadavg } from 'node:os';
import { chromium, type Page } from 'playwright-core';
import { ARGUMENTS_CHROMIUM, CHROMIUM, mediane, servirPages, verdict } from './commun.mjs';
import { chargerMoteur, rendreAvec } from '../documents/fixtures/moteur.test-utils';
import { descriptionTicket, type DonneesTicket } from '../documents/ticket/description';
import { lireStructure } from '../documents/requete';
import { chercherCode } from '../ui/workspace/regles/scan';
import { creerProprietaire, ecrireFiches } from '../tests/e2e/support/proprietaire';

const essais = Number(process.argv[2] ?? 5);
const ms = (n: number) => `${n.toFixed(1)} ms`;
const N_ARTICLES = 10_000;

const articles = Array.from({ length: N_ARTICLES }, (_, i) => ({
  id: `a-${i}`,
  code_article: `ART-B-${String(i + 1).padStart(5, '0')}`,
  designation: `Article de quincaillerie n° ${i + 1}`,
  categorie: 'Outillage',
  prix_achat: 1000 + i,
  prix_unitaire: 1500 + i,
  statut: 'Disponible',
}));
const lignesVente = [1, 2, 3].map((n) => ({
  id: `v-${n}`,
  numero_facture: 'VEN-2027-0999',
  date_vente: '05/01/2027',
  type_client: 'Client comptoir',
  nom_client: 'Comptoir',
  code_article: articles[n]!.code_article,
  quantite: n,
  prix_unitaire: 1500 + n,
  montant_total: n * (1500 + n),
  montant_verse: n * (1500 + n),
  reste_a_payer: 0,
  mode_paiement: 'Espèces',
  statut: 'Payée & Livrée',
}));

// In the page: when a file is handed to the download, and when a scanned code's sheet is drawn.
const SONDES = () => {
  const w = window as unknown as { banc: { remis: number; entree: number; fiche: number } };
  w.banc = { remis: 0, entree: 0, fiche: 0 };
  const clic = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function (this: HTMLAnchorElement) {
    if (this.download) w.banc.remis = performance.now();
    return clic.call(this);
  };
  document.addEventListener('keydown', (e) => e.key === 'Enter' && (w.banc.entree = performance.now()), true);
  new MutationObserver(() => {
    if (w.banc.entree && !w.banc.fiche && document.querySelector('[data-testid=fiche-detail]')) w.banc.fiche = performance.now();
  }).observe(document, { subtree: true, childList: true });
};

async function telechargement(page: Page, clic: () => Promise<unknown>): Promise<number> {
  const debut = await page.evaluate(() => ((window as unknown as { banc: { remis: number } }).banc.remis = 0, performance.now()));
  const [t] = await Promise.all([page.waitForEvent('download', { timeout: 120_000 }), clic()]);
  await t.path();
  return page.evaluate((debut) => (window as unknown as { banc: { remis: number } }).banc.remis - debut, debut);
}

const pages = await servirPages('caisse', { index: 'index.html' }, { dossierPublic: true });
const navigateur = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGUMENTS_CHROMIUM });
try {
  const contexte = await navigateur.newContext({ viewport: { width: 1280, height: 800 }, locale: 'fr-FR' });
  const page = await contexte.newPage();
  const id = (x: string) => page.getByTestId(x);
  await page.addInitScript(SONDES);
  await creerProprietaire(page, pages.url);
  await ecrireFiches(page, 'catalogue_quincaillerie', articles);
  await ecrireFiches(page, 'ventes_quincaillerie', lignesVente);
  await page.reload();
  await id('accueil').waitFor();
  console.log(`Banc du comptoir — Chromium ${navigateur.version()}, ${N_ARTICLES} articles, charge de la machine ${loadavg().map((c) => c.toFixed(1)).join(' / ')}`);

  // Receipt: the sale's sheet, "Ticket de caisse" clicked again and again.
  await id('nav-module2').first().click();
  await page.locator('[data-testid=ligne-fiche]', { hasText: 'VEN-2027-0999' }).first().getByRole('button', { name: 'Ouvrir', exact: true }).click();
  await id('fiche-detail').waitFor();
  const tickets: number[] = [];
  for (let i = 0; i <= essais; i += 1) tickets.push(await telechargement(page, () => id('fiche-detail').getByTestId('bouton-ticket').click()));
  const moteur = chargerMoteur();
  const donnees: DonneesTicket = {
    structure: lireStructure({ nomOrganisme: 'Mon Entreprise' }),
    numero: 'VEN-2027-0999',
    horodatage: '05/01/2027 10:00',
    lignes: lignesVente.map((l) => ({ designation: `Article de quincaillerie n° ${l.quantite + 1}`, quantite: l.quantite, prixUnitaire: l.prix_unitaire, montant: l.montant_total })),
    total: 1,
    verse: 1,
    reste: 0,
    modePaiement: 'Espèces',
    caissier: 'patron',
    devise: 'FCFA',
    largeurMm: 80,
  };
  await rendreAvec(moteur, descriptionTicket(donnees));
  const node: number[] = [];
  for (let i = 0; i < essais; i += 1) {
    const t0 = performance.now();
    await rendreAvec(moteur, descriptionTicket(donnees));
    node.push(performance.now() - t0);
  }
  const chauds = tickets.slice(1);
  console.log(`ticket de caisse, du clic au fichier remis : premier (moteur chargé) ${ms(tickets[0]!)} ; suivants médiane ${ms(mediane(chauds))}, max ${ms(Math.max(...chauds))} — ${verdict(Math.max(...chauds), 300)} ; référence : le même ticket rendu par le moteur sous Node, médiane ${ms(mediane(node))}`);

  // Labels: 10 articles × 24 copies.
  await page.keyboard.press('Escape');
  await id('nav-module1').first().click();
  await page.locator('[data-testid=ligne-fiche]').first().waitFor();
  const cases = page.locator('[data-testid=ligne-fiche] input[type=checkbox]');
  for (let i = 0; i < 10; i += 1) await cases.nth(i).check();
  const etiquettes: number[] = [];
  for (let i = 0; i < Math.min(3, essais); i += 1) {
    await id('bouton-etiquettes').click();
    await id('champ-copies-etiquettes').fill('24');
    etiquettes.push(await telechargement(page, () => id('btn-generer-etiquettes').click()));
    await page.waitForFunction(() => !document.querySelector('[data-testid=dialogue-etiquettes]'));
  }
  console.log(`planche de 240 étiquettes (10 pages A4), du clic au fichier remis : médiane ${ms(mediane(etiquettes))}, max ${ms(Math.max(...etiquettes))} — ${verdict(Math.max(...etiquettes), 2000)}`);

  // Scanner: a code typed at once, then Enter, until the sheet is drawn.
  const scans: number[] = [];
  const recherche = page.getByRole('searchbox');
  for (let i = 0; i < essais; i += 1) {
    await recherche.fill('');
    await page.evaluate(() => Object.assign((window as unknown as { banc: object }).banc, { entree: 0, fiche: 0 }));
    await recherche.focus();
    await page.keyboard.insertText(articles[5000 + i]!.code_article);
    await page.keyboard.press('Enter');
    await id('fiche-detail').waitFor();
    scans.push(await page.evaluate(() => { const b = (window as unknown as { banc: { entree: number; fiche: number } }).banc; return b.fiche - b.entree; }));
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.querySelector('[data-testid=fiche-detail]'));
  }
  const nus: number[] = [];
  for (let i = 0; i < essais; i += 1) {
    const t0 = performance.now();
    chercherCode(articles[5000 + i]!.code_article, articles, 'code_article');
    nus.push(performance.now() - t0);
  }
  console.log(`scanner : de la touche Entrée à la fiche de l'article affichée : médiane ${ms(mediane(scans))}, max ${ms(Math.max(...scans))} — ${verdict(Math.max(...scans), 50)} ; référence : la recherche du code seule sur ${N_ARTICLES} articles sous Node, médiane ${ms(mediane(nus))}`);
} finally {
  await navigateur.close();
  await pages.fermer();
}

import { createServer, type Server } from 'node:http';
import { readFile } from 'node:fs/promises';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, BrowserContext, Locator, Page } from 'playwright-core';
import { lancerChromium, nouvellePage } from '../support/navigateur';
import { ecrireFiches as ecrireDansTable } from '../support/proprietaire';
import { lirePdf, type PdfLu } from '../support/pdf';
import { servirDist, type ServeurStatique } from '../support/serveur';

// Documents in one signed-in page: tools, alignment, orientations, preview, printing and PDFs read back.
let serveur: ServeurStatique;
let navigateur: Browser;
let contexte: BrowserContext;
let page: Page;
const erreurs: string[] = [];
const requetes: string[] = [];

const id = (testId: string) => page.getByTestId(testId);
const message = () => id('message-espace').locator('span');

async function ouvrirModule(moduleId: string) {
  await id(`nav-${moduleId}`).first().click();
  await page.locator(`[data-testid="espace-module"][data-module="${moduleId}"]`).waitFor();
}

async function telecharger(declencheur: () => Promise<unknown>): Promise<{ nom: string; pdf: PdfLu }> {
  const [telechargement] = await Promise.all([page.waitForEvent('download', { timeout: 120_000 }), declencheur()]);
  const contenu = await readFile(await telechargement.path());
  return { nom: telechargement.suggestedFilename(), pdf: lirePdf(contenu) };
}

/** Puts records straight into a module table, emptied first. */
const ecrireFiches = (table: string, fiches: Record<string, unknown>[]) => ecrireDansTable(page, table, fiches, { vider: true });

async function ecrireProfil(maj: Record<string, unknown>) {
  await page.evaluate(
    (maj) =>
      new Promise<void>((ok, ko) => {
        const req = indexedDB.open('zelvar_com_zelvar_ferrolia');
        req.onsuccess = () => {
          const db = req.result;
          const tx = db.transaction('parametres', 'readwrite');
          const magasin = tx.objectStore('parametres');
          const lu = magasin.get('structure');
          lu.onsuccess = () => magasin.put({ cle: 'structure', valeur: { ...(lu.result?.valeur ?? {}), ...maj } });
          tx.oncomplete = () => {
            db.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
        };
        req.onerror = () => ko(req.error);
      }),
    maj,
  );
}

async function recharger(moduleId: string) {
  await page.reload();
  await id('accueil').waitFor();
  await ouvrirModule(moduleId);
}

function ventes(n: number): Record<string, unknown>[] {
  return Array.from({ length: n }, (_, i) => ({
    id: `v-${String(i + 1).padStart(5, '0')}`,
    numero_facture: `VEN-${String(i + 1).padStart(5, '0')}`,
    date_vente: '01/12/2026',
    type_client: 'Client comptoir',
    nom_client: `Client ${i + 1}`,
    code_article: 'ART-FRL-001',
    quantite: 2,
    prix_unitaire: 1000,
    montant_total: 2000,
    montant_verse: 2000,
    reste_a_payer: 0,
    mode_paiement: 'Espèces',
    statut: 'Payée & Livrée',
  }));
}

/** Images drawn by the page itself in each accepted type. */
async function imagesTest(): Promise<Record<'png' | 'jpeg' | 'webp', string>> {
  return page.evaluate(() => {
    const toile = document.createElement('canvas');
    toile.width = 300;
    toile.height = 120;
    const ctx = toile.getContext('2d')!;
    ctx.fillStyle = '#1D3F91';
    ctx.fillRect(0, 0, 300, 120);
    ctx.fillStyle = '#E8A808';
    ctx.fillRect(150, 0, 150, 120);
    return { png: toile.toDataURL('image/png'), jpeg: toile.toDataURL('image/jpeg', 0.8), webp: toile.toDataURL('image/webp', 0.8) };
  });
}

let balise: Server;
let requetesBalise = 0;

beforeAll(async () => {
  balise = createServer((_req, res) => {
    requetesBalise++;
    res.writeHead(204).end();
  }).listen(0, '127.0.0.1');
  serveur = await servirDist();
  navigateur = await lancerChromium();
  ({ contexte, page } = await nouvellePage(navigateur));
  page.on('pageerror', (e) => erreurs.push(String(e)));
  page.on('request', (r) => requetes.push(r.url()));
  await page.goto(serveur.url);
  await id('champ-identifiant').fill('patron');
  await id('champ-pin').fill('123456');
  await id('bouton-creer-proprietaire').click();
  await id('accueil').waitFor();
  await id('charger-exemples-accueil').click();
  await page.waitForFunction(() => document.querySelector('[data-testid=charger-exemples-accueil]') === null);
});
afterAll(async () => {
  await contexte?.close();
  await navigateur?.close();
  await serveur?.fermer();
  balise?.close();
});

describe('list tools and alignment', () => {
  it('offers the document tools and loads no PDF engine before the first document', async () => {
    await ouvrirModule('module3');
    for (const t of ['orientation-liste-selecteur', 'alignement-cellules-module3', 'apercu-module3', 'fiche-vierge-module3']) await expect.poll(() => id(t).isVisible()).toBe(true);
    await expect.poll(() => id('orientation-liste-landscape').getAttribute('aria-pressed')).toBe('true');
    expect(requetes.filter((u) => u.includes('moteur.worker'))).toEqual([]);
  });

  it('aligns a column, then one cell, then the density, and resets', async () => {
    const cellule = (ligne: number, cle: string) => page.locator(`[data-testid=ligne-fiche]:nth-child(${ligne}) td[data-colonne=${cle}]`);
    const style = (l: Locator) => l.evaluate((e) => { const s = getComputedStyle(e); return `${s.textAlign} ${s.verticalAlign} ${s.paddingTop} ${s.paddingLeft}`; });
    await id('alignement-cellules-module3').click();
    await id('barre-alignement-cellules').waitFor();
    await expect.poll(() => id('align-cible-label').innerText()).toMatch(/^Ligne 1 · Code stock$/);
    await expect.poll(() => style(cellule(1, 'quantite_stock'))).toBe('right middle 10px 12px');
    await id('entete-designation').click();
    await expect.poll(() => id('align-cible-label').innerText()).toBe('En-tête · Matériau / Outil en stock');
    await expect.poll(() => id('align-portee-colonne').getAttribute('aria-pressed')).toBe('true');
    await id('align-h-right').click();
    await expect.poll(() => style(id('entete-designation'))).toMatch(/^right /);
    await expect.poll(() => style(cellule(2, 'designation'))).toMatch(/^right /);
    await cellule(1, 'designation').click();
    await expect.poll(() => id('align-portee-cellule').getAttribute('aria-pressed')).toBe('true');
    await id('align-h-left').click();
    await expect.poll(() => style(cellule(1, 'designation'))).toMatch(/^left /);
    await expect.poll(() => style(cellule(2, 'designation'))).toMatch(/^right /);
    await expect.poll(() => id('alignement-cellules-module3').innerText()).toBe('Alignement (2)');
    await id('align-pad-confort').click();
    await expect.poll(() => style(cellule(1, 'designation'))).toBe('left middle 14px 16px');
    await id('align-reset').click();
    await expect.poll(() => id('alignement-cellules-module3').innerText()).toBe('Alignement');
    await expect.poll(() => style(cellule(1, 'designation'))).toBe('left middle 10px 12px');
    await id('alignement-cellules-module3').click();
    await expect.poll(() => id('barre-alignement-cellules').count()).toBe(0);
  });

  it('remembers orientations from the list and the settings, with their messages', async () => {
    await ouvrirModule('module3');
    await id('orientation-liste-portrait').click();
    const stocke = () => page.evaluate(() => JSON.parse(localStorage.getItem('zelvar-doc-orientation-v1') ?? '{}'));
    await expect.poll(() => stocke()).toMatchObject({ liste: 'portrait', derniere: 'portrait' });
    await id('bouton-parametres').click();
    await id('bloc-orientation-parametres').waitFor();
    await expect.poll(() => id('param-orientation-liste-portrait').getAttribute('aria-pressed')).toBe('true');
    await id('param-orientation-fiche-landscape').click();
    await expect.poll(() => id('message-parametres').locator('span').innerText()).toBe('Orientation des fiches individuelles enregistrée : Paysage.');
    await expect.poll(() => stocke()).toEqual({ fiche: 'landscape', liste: 'portrait', vierge: 'landscape', derniere: 'landscape' });
    await id('btn-reset-orientation').click();
    await expect.poll(() => id('message-parametres').locator('span').innerText()).toBe(
      'Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).',
    );
    await expect.poll(() => id('param-orientation-liste-landscape').getAttribute('aria-pressed')).toBe('true');
  });
});

describe('PDF documents read back', () => {
  it('exports a selection as a landscape A4 PDF, the engine fetched once as the selection shows', async () => {
    await page.evaluate(() => localStorage.removeItem('zelvar-doc-orientation-v1'));
    await ouvrirModule('module2');
    await page.locator('[data-testid=ligne-fiche] input[type=checkbox]').nth(0).check();
    await page.locator('[data-testid=ligne-fiche] input[type=checkbox]').nth(1).check();
    // The selection shows the PDF button: the engine is fetched before the click, and only once.
    await expect.poll(() => requetes.filter((u) => u.includes('moteur.worker')).length).toBe(1);
    const { nom, pdf } = await telecharger(() => id('exporter-pdf-selection').click());
    expect(nom).toMatch(/^module2-landscape-\d+\.pdf$/);
    expect([pdf.largeur, pdf.hauteur]).toEqual([841.89, 595.28]);
    expect(pdf.texte).toContain('VENTES COMPTOIR, DEVIS CHANTIER ET FACTURES — SÉLECTION');
    expect(pdf.texte).toContain('TOTAL (2)');
    expect(pdf.texte).toMatch(/Fait à Brazzaville, le \d\d\/\d\d\/\d{4}/);
    expect(pdf.texte).toContain('Signature et cachet');
    expect(pdf.texte).toContain('A4 Paysage · Page 1 sur 1');
    await expect.poll(() => message().innerText()).toMatch(/^Fichier « module2-landscape-\d+\.pdf » téléchargé\. \(Paysage \(A4 horizontal\)\)$/);
    expect(requetes.filter((u) => u.includes('moteur.worker'))).toHaveLength(1);
    await page.locator('[data-testid=ligne-fiche] input[type=checkbox]').nth(0).uncheck();
    await page.locator('[data-testid=ligne-fiche] input[type=checkbox]').nth(1).uncheck();
  });

  it('a 120-record list: every page starts with the header row, no row is missing, footers count pages', async () => {
    const fiches = ventes(120);
    fiches[0].nom_client = 'Chantier 🏗️ <b>Djiri</b> & "fils"';
    await ecrireFiches('ventes_quincaillerie', fiches);
    await recharger('module2');
    await id('apercu-module2').click();
    await id('visualiseur-a4-interne').waitFor();
    const { pdf } = await telecharger(() => id('apercu-telecharger-pdf').click());
    expect([pdf.largeur, pdf.hauteur]).toEqual([841.89, 595.28]);
    expect(pdf.texte).toContain('ÉTAT — VENTES COMPTOIR, DEVIS CHANTIER ET FACTURES');
    expect(pdf.pages).toBeGreaterThan(2);
    pdf.textesPages.forEach((t, i) => {
      const premiereLigne = t.split('\n').find((l) => /N° facture|VEN-/.test(l)) ?? '';
      expect(premiereLigne, `page ${i + 1}`).toContain('N° facture');
      expect(t).toContain(`A4 Paysage · Page ${i + 1} sur ${pdf.pages}`);
    });
    for (let i = 1; i <= 120; i++) expect(pdf.texte).toContain(`VEN-${String(i).padStart(5, '0')}`);
    expect(pdf.texte).toContain('TOTAL (120)');
    // Markup prints as text (wrapped in its cell); the emoji missing from the font does not stop the document.
    expect(pdf.texte).toMatch(/Chantier\s+<b>Djiri<\//);
    expect(pdf.texte).toContain('b> & "fils"');
    await id('fermer-apercu').click();
  });

  it('a landscape sale sheet keeps its 4 000-character observations and a 20 000-character word', async () => {
    const [v] = ventes(1);
    const observations = `${'Livraison chantier Djiri '.repeat(160).slice(0, 4000)} FIN-OBS`;
    const mot = 'W'.repeat(20_000);
    await ecrireFiches('ventes_quincaillerie', [{ ...v, observations, nom_client: mot }]);
    await page.evaluate(() => localStorage.setItem('zelvar-doc-orientation-v1', JSON.stringify({ fiche: 'landscape' })));
    await recharger('module2');
    await page.getByRole('button', { name: 'Ouvrir', exact: true }).first().click();
    await id('fiche-detail').waitFor();
    const { pdf } = await telecharger(() => id('fiche-exporter-pdf').click());
    expect([pdf.largeur, pdf.hauteur]).toEqual([841.89, 595.28]);
    // Page footers and the repeated header row interrupt the text of a row that runs over several pages.
    const plat = pdf.texte
      .replace(/A4 Paysage · Page \d+ sur \d+/g, '')
      .replace(/Rubrique\s+Information\s+Rubrique\s+Information/g, '')
      .replace(/\s+/g, '');
    expect(plat.includes(observations.replace(/\s+/g, '')), 'observations whole').toBe(true);
    expect(plat.split('W').length - 1, 'every character of the long word').toBe(mot.length);
    expect(plat).toContain('Quantité2');
    expect(pdf.texte).toContain('Réf. : VEN-00001');
    expect(pdf.texte).toContain('VENTE / FACTURE');
    await page.evaluate(() => localStorage.removeItem('zelvar-doc-orientation-v1'));
  }, 180_000);

  it('sale documents one after the other: periods and capitals in the text, a quote as "DEVIS", headers after a tall row', async () => {
    const fiches = ventes(60);
    fiches[0] = { ...fiches[0], statut: 'Devis en attente', montant_verse: 0, reste_a_payer: 2000, date_vente: '15/12/2026', nom_client: 'Entreprise ÉLECTRA S.A.' };
    fiches[1] = { ...fiches[1], nom_client: Array.from({ length: 300 }, (_, k) => `chantier${k}`).join(' ') };
    await ecrireFiches('ventes_quincaillerie', fiches);
    await recharger('module2');
    const fiche = async (numero: string) => {
      await page.locator('[data-testid=ligne-fiche]', { hasText: numero }).getByRole('button', { name: 'Ouvrir', exact: true }).click();
      await id('fiche-detail').waitFor();
      // A user's pause: the open sheet starts the engine, which warms up on a list of its own meanwhile.
      await page.waitForTimeout(1500);
      const { pdf } = await telecharger(() => id('fiche-exporter-pdf').click());
      await page.keyboard.press('Escape');
      await expect.poll(() => id('fiche-detail').count()).toBe(0);
      return pdf.texte;
    };
    const facture = await fiche('VEN-00003');
    expect(facture).toContain('VENTE / FACTURE');
    expect(facture).toContain('Réf. : VEN-00003');
    expect(facture).toContain('Encaissé');
    const devis = await fiche('VEN-00001');
    expect(devis).toMatch(/^\s*DEVIS\s*$/m);
    expect(devis).toContain("Valable jusqu'au 14/01/2027");
    expect(devis).toContain('Réf. : VEN-00001');
    expect(devis).toContain('ÉLECTRA S.A.');
    for (const absent of ['FACTURE', 'Encaissé', 'Reste à payer', 'Espèces']) expect(devis).not.toContain(absent);
    await id('apercu-module2').click();
    await id('visualiseur-a4-interne').waitFor();
    const { pdf: liste } = await telecharger(() => id('apercu-telecharger-pdf').click());
    await id('fermer-apercu').click();
    expect(liste.texte).toContain('ÉTAT — VENTES COMPTOIR');
    const pagesTableau = liste.textesPages.filter((t) => /VEN-\d{5}|chantier\d/.test(t));
    expect(pagesTableau.length).toBeGreaterThan(2);
    pagesTableau.forEach((t, i) => expect(t, `page ${i + 1}`).toContain('N° facture'));
  }, 180_000);

  it('a PNG, JPEG or WebP logo gives one image; a tampered one none, and the document is still made', async () => {
    const images = await imagesTest();
    const cas: [string, string, number][] = [
      ['png', images.png, 1],
      ['jpeg', images.jpeg, 1],
      ['webp', images.webp, 1],
      ['trafiqué', images.png.replace('image/png', 'image/jpeg'), 0],
    ];
    for (const [nom, logo, attendues] of cas) {
      await ecrireProfil({ afficherLogo: true, logoDataUrl: logo });
      await recharger('module3');
      const { pdf } = await telecharger(() => id('fiche-vierge-module3').click());
      expect(pdf.images, nom).toBe(attendues);
      expect(pdf.texte).toContain('FICHE DE SAISIE VIERGE — STOCKS MAGASIN, DÉPÔT ET ALERTES RUPTURE');
      await expect.poll(() => message().innerText()).toMatch(/\(Paysage \(A4 horizontal\)\)$/);
    }
  }, 240_000);
});

describe('engine load failure', () => {
  it('reports a missing engine chunk and tries again on the next document', async () => {
    const { contexte: autreContexte, page: autre } = await nouvellePage(navigateur);
    try {
      await autre.goto(serveur.url);
      await autre.getByTestId('champ-identifiant').fill('patron');
      await autre.getByTestId('champ-pin').fill('123456');
      await autre.getByTestId('bouton-creer-proprietaire').click();
      await autre.getByTestId('accueil').waitFor();
      await autre.getByTestId('nav-module3').first().click();
      await autre.getByTestId('fiche-vierge-module3').waitFor();
      await autre.route(/moteur\.worker/, (route) => route.fulfill({ status: 404, body: '' }));
      await autre.getByTestId('fiche-vierge-module3').click();
      await expect.poll(() => autre.getByTestId('message-espace').locator('span').innerText(), { timeout: 30_000 }).toMatch(/^Erreur export PDF : ./);
      await autre.unroute(/moteur\.worker/);
      const [telechargement] = await Promise.all([autre.waitForEvent('download', { timeout: 120_000 }), autre.getByTestId('fiche-vierge-module3').click()]);
      expect(telechargement.suggestedFilename()).toBe('fiche-vierge-module3-landscape.pdf');
      await expect.poll(() => autre.getByTestId('message-espace').locator('span').innerText()).toBe(
        'Fichier « fiche-vierge-module3-landscape.pdf » téléchargé. (Paysage (A4 horizontal))',
      );
    } finally {
      await autreContexte.close();
    }
  }, 180_000);
});

describe('preview and printing', () => {
  it('shows pages, keeps zoom within its limits, returns to page 1 on an orientation change, and Escape closes only it', async () => {
    await ecrireProfil({ afficherLogo: false });
    await ecrireFiches('ventes_quincaillerie', ventes(25));
    await recharger('module2');
    await id('apercu-module2').click();
    await id('visualiseur-a4-interne').waitFor();
    await expect.poll(() => id('doc-page-ind').innerText()).toBe('Page 1 / 3');
    await expect.poll(() => id('apercu-feuille-a4').getAttribute('data-orientation')).toBe('landscape');
    await id('doc-page-suiv').click();
    await id('doc-page-suiv').click();
    await expect.poll(() => id('doc-page-ind').innerText()).toBe('Page 3 / 3');
    await expect.poll(() => id('doc-page-suiv').isDisabled()).toBe(true);
    await expect.poll(() => id('apercu-feuille-a4').innerText()).toContain('TOTAL (25)');
    await id('orientation-apercu-portrait').click();
    await expect.poll(() => id('doc-page-ind').innerText()).toBe('Page 1 / 2');
    await expect.poll(() => id('apercu-feuille-a4').getAttribute('data-orientation')).toBe('portrait');
    for (let i = 0; i < 12; i++) await id('doc-zoom-moins').click();
    await expect.poll(() => id('doc-zoom-pct').innerText()).toBe('20 %');
    for (let i = 0; i < 20; i++) await id('doc-zoom-plus').click();
    await expect.poll(() => id('doc-zoom-pct').innerText()).toBe('200 %');
    await id('doc-zoom-fit').click();
    await page.keyboard.press('Escape');
    await expect.poll(() => id('visualiseur-a4-interne').count()).toBe(0);
    await expect.poll(() => page.locator('[data-testid="espace-module"][data-module="module2"]').count()).toBe(1);
    await page.evaluate(() => localStorage.removeItem('zelvar-doc-orientation-v1'));
  });

  it('prints the printable page in a hidden frame: landscape A4 with the header on every page', async () => {
    await ecrireFiches('ventes_quincaillerie', ventes(60));
    await recharger('module2');
    // The frame's print is wrapped as the frame appears; its page is kept for printing to PDF.
    await page.evaluate(() => {
      const w = window as unknown as { pageImprimee?: string; impressions: number };
      w.impressions = 0;
      new MutationObserver((mutations) => {
        for (const m of mutations)
          for (const n of m.addedNodes)
            if (n instanceof HTMLIFrameElement && n.dataset.testid === 'cadre-impression') {
              const cadre = n;
              const fenetre = cadre.contentWindow!;
              fenetre.print = () => {
                w.impressions++;
                w.pageImprimee = cadre.contentDocument!.documentElement.outerHTML;
              };
            }
      }).observe(document.body, { childList: true });
    });
    await id('apercu-module2').click();
    await id('apercu-imprimer').click();
    await expect.poll(() => page.evaluate(() => (window as unknown as { impressions: number }).impressions)).toBe(1);
    await expect.poll(() => id('statut-apercu').innerText()).toBe("Aperçu d'impression A4 envoyé vers l'imprimante. (Paysage (A4 horizontal))");
    await expect.poll(() => page.locator('[data-testid=cadre-impression]').count(), { timeout: 10_000 }).toBe(0);
    const html = await page.evaluate(() => (window as unknown as { pageImprimee: string }).pageImprimee);
    const autre = await contexte.newPage();
    await autre.setContent(html);
    const pdf = lirePdf(await autre.pdf({ preferCSSPageSize: true, printBackground: true }));
    await autre.close();
    expect([Math.round(pdf.largeur), Math.round(pdf.hauteur)]).toEqual([842, 595]);
    expect(pdf.pages).toBeGreaterThan(1);
    pdf.textesPages.forEach((t, i) => expect(t, `page ${i + 1}`).toContain('N° facture'));
    expect(pdf.texte).toContain('VEN-00060');
    await id('fermer-apercu').click();
  });

  it('a tampered profile runs no script and fetches nothing', async () => {
    const balisee = `http://127.0.0.1:${(balise.address() as { port: number }).port}/balise`;
    await ecrireProfil({
      afficherLogo: true,
      logoDataUrl: `data:image/png;base64,iVBORw0KGgo=" onerror="window.pirate=1;fetch('${balisee}')`,
      apposerSignature: true,
      signatureDataUrl: balisee,
      apposerCachet: true,
      cachetDataUrl: `${balisee}.png`,
      nomOrganisme: '<img src=x onerror="window.pirate=2">',
    });
    await recharger('module2');
    await page.evaluate(() => {
      const w = window as unknown as { impressions: number };
      w.impressions = 0;
      new MutationObserver((mutations) => {
        for (const m of mutations)
          for (const n of m.addedNodes)
            if (n instanceof HTMLIFrameElement && n.dataset.testid === 'cadre-impression') n.contentWindow!.print = () => void w.impressions++;
      }).observe(document.body, { childList: true });
    });
    await id('apercu-module2').click();
    await id('visualiseur-a4-interne').waitFor();
    await expect.poll(() => id('doc-a4-header-3col').innerText()).toContain('<img src=x');
    await id('apercu-imprimer').click();
    await expect.poll(() => page.evaluate(() => (window as unknown as { impressions: number }).impressions)).toBe(1);
    await page.waitForTimeout(500);
    await expect.poll(() => page.evaluate(() => (window as unknown as { pirate?: number }).pirate)).toBeUndefined();
    expect(requetesBalise).toBe(0);
    await id('fermer-apercu').click();
    expect(erreurs).toEqual([]);
  });
});


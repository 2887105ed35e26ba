import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { construirePageImprimable } from '../../../documents/impression/pageImprimable';
import type { RequeteDocument } from '../../../documents/requete';
import { lirePdf } from '../support/pdf';
import { attendre, binaireHote } from '../support/webdriver';
import { cliquer, fenetreInstallee, sel, texte } from '../support/etapesFenetre';
import { maisonFenetre } from '../support/maisonFenetre';

// Documents in the real window: the printed paper, a list PDF saved into Documents, printing.
const maison = maisonFenetre('documents');
const imprimeur = join(dirname(binaireHote), 'ferrolia_imprimer_page');


function requete(orientation: 'portrait' | 'landscape'): RequeteDocument {
  return {
    titre: 'État — Stocks',
    dateDocument: '14/12/2026',
    structure: { nomOrganisme: 'Quincaillerie du Port' },
    entetes: ['Code', 'Désignation <b>& Cie</b>', 'Stock'],
    lignes: Array.from({ length: 60 }, (_, i) => [`LIGNE-${String(i + 1).padStart(3, '0')}`, `Article "${i + 1}"`, String(i)]),
    signable: true,
    orientation,
  };
}

describe.skipIf(!existsSync(imprimeur))('the window prints a printable page on A4 in its orientation', () => {
  it.each([
    ['landscape', [842, 595]],
    ['portrait', [595, 842]],
  ] as const)('%s', async (orientation, taille) => {
    const page = join(maison.dossier, `page-${orientation}.html`);
    const sortie = join(maison.dossier, `page-${orientation}.pdf`);
    writeFileSync(page, construirePageImprimable(requete(orientation)));
    execFileSync(imprimeur, [page, orientation, sortie], { timeout: 90_000 });
    const pdf = lirePdf(readFileSync(sortie));
    expect([Math.round(pdf.largeur), Math.round(pdf.hauteur)]).toEqual(taille);
    expect(pdf.texte).toContain('Désignation <b>& Cie</b>');
    expect(pdf.texte).toContain('LIGNE-060');
    expect(pdf.texte.replace(/\s+/g, '')).toContain(orientation === 'landscape' ? 'A4Paysage' : 'A4Portrait');
  }, 120_000);
});

it.skipIf(!existsSync(binaireHote))(
  'in the window, a sale sheet and the list PDF land in Documents and read back, and printing goes through the hidden frame',
  async () => {
    const installee = await fenetreInstallee(maison);
    const fenetre = installee.fenetre;
    await cliquer(fenetre, sel('charger-exemples-accueil'));
    await attendre(async () => (await fenetre.executer<number>(`return document.querySelectorAll('[data-testid=charger-exemples-accueil]').length;`)) === 0, 'exemples chargés', 30_000);

    // A sale's sheet saved after the engine's warm-up keeps the periods and bold capitals of its text.
    await cliquer(fenetre, sel('nav-module2'));
    await fenetre.trouver('[data-testid="espace-module"][data-module="module2"]');
    await fenetre.executer(`
      const ligne = [...document.querySelectorAll('[data-testid=ligne-fiche]')].find((l) => l.textContent.includes('FAC-FRL-101'));
      ligne.querySelector('button[aria-label="Ouvrir"]').click();
      return true;`);
    await fenetre.trouver(sel('fiche-detail'));
    // A user's pause: the open sheet starts the engine, which warms up on a list of its own meanwhile.
    await new Promise((suite) => setTimeout(suite, 1500));
    await cliquer(fenetre, sel('fiche-exporter-pdf'));
    const enregistree = await texte(fenetre, sel('message-espace'), (t) => t.startsWith('Fichier enregistré dans : '), "message d'export de la fiche", 120_000);
    const fiche = lirePdf(readFileSync(/^Fichier enregistré dans : (.+\.pdf) \(/.exec(enregistree)![1])).texte;
    expect(fiche).toContain('VENTE / FACTURE');
    expect(fiche).toContain('Réf. : FAC-FRL-101');
    expect(fiche).toContain('Encaissé');

    await cliquer(fenetre, sel('nav-module3'));
    await fenetre.trouver('[data-testid="espace-module"][data-module="module3"]');
    await cliquer(fenetre, sel('apercu-module3'));
    await fenetre.trouver(sel('visualiseur-a4-interne'));
    await cliquer(fenetre, sel('apercu-telecharger-pdf'));
    const message = await texte(
      fenetre,
      sel('statut-apercu'),
      (t) => t.startsWith('Fichier enregistré dans : '),
      "message d'export PDF",
      120_000,
    );
    const chemin = message.slice('Fichier enregistré dans : '.length, -' (Paysage (A4 horizontal))'.length);
    expect(message.endsWith(' (Paysage (A4 horizontal))')).toBe(true);
    expect(chemin.startsWith(join(maison.dossier, 'Documents') + '/')).toBe(true);
    expect(chemin).toMatch(/\/module3-landscape-\d+\.pdf$/);
    const pdf = lirePdf(readFileSync(chemin));
    expect([pdf.largeur, pdf.hauteur]).toEqual([841.89, 595.28]);
    expect(pdf.texte).toContain('ÉTAT — STOCKS MAGASIN, DÉPÔT ET ALERTES RUPTURE');
    expect(pdf.texte).toContain('TOTAL (3)');
    expect(pdf.texte).toContain('A4 Paysage · Page 1 sur 1');

    // Under WebDriver the view's print returns at once: the frame's print is wrapped as it appears.
    await fenetre.executer(`
      window.impressions = [];
      new MutationObserver((ms) => ms.forEach((m) => m.addedNodes.forEach((n) => {
        if (n instanceof HTMLIFrameElement && n.dataset.testid === 'cadre-impression') {
          const origine = n.contentWindow.print.bind(n.contentWindow);
          n.contentWindow.print = () => { window.impressions.push(n.contentDocument.documentElement.outerHTML); origine(); };
        }
      }))).observe(document.body, { childList: true });
      return true;`);
    await cliquer(fenetre, sel('apercu-imprimer'));
    await attendre(async () => (await fenetre.executer<number>('return window.impressions.length;')) === 1, 'impression du cadre', 30_000);
    const imprimee = await fenetre.executer<string>('return window.impressions[0];');
    expect(imprimee).toContain('@page{size:A4 landscape;margin:10mm}');
    expect(imprimee).toContain('Clous Pointes Acier');
    await texte(fenetre, sel('statut-apercu'), (t) => t === "Aperçu d'impression A4 envoyé vers l'imprimante. (Paysage (A4 horizontal))", "message d'impression");
    await attendre(async () => (await fenetre.executer<number>(`return document.querySelectorAll('[data-testid=cadre-impression]').length;`)) === 0, 'cadre retiré', 15_000);

  },
  300_000,
);

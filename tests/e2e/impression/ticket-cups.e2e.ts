import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { chargerMoteur, rendreAvec } from '../../../documents/fixtures/moteur.test-utils';
import { VENTE_TICKET } from '../../../documents/fixtures/ticket.test-utils';
import { descriptionTicket, type DonneesTicket } from '../../../documents/ticket/description';
import { cliquer, fenetreInstallee, fermerFenetre, saisir, sel, texte } from '../support/etapesFenetre';
import { maisonFenetre } from '../support/maisonFenetre';
import { attendre, binaireHote, type SessionFenetre } from '../support/webdriver';

/**
 * The window's receipt printing against a real print system: CUPS with its PDF printer, set up by
 * tests/suites/55-impression-cups.sh, which names the queue and the folder its files land in.
 */
const imprimante = process.env.FERROLIA_IMPRIMANTE_ESSAI ?? '';
const sortie = process.env.FERROLIA_CUPS_PDF_SORTIE ?? '';
const maison = maisonFenetre('impression');
const comptoir = maisonFenetre('impression-comptoir');
const travail = mkdtempSync(join(tmpdir(), 'ferrolia-ticket-cups-'));
afterAll(() => rmSync(travail, { recursive: true, force: true }));

const vente: DonneesTicket = { ...VENTE_TICKET, numero: 'VEN-2027-0042' };

/** The first PDF the printer wrote that was not in its folder before, once written. */
async function fichierImprime(avant: Set<string>): Promise<string> {
  let fichier = '';
  await attendre(() => {
    const nouveaux = existsSync(sortie) ? readdirSync(sortie).filter((f) => !avant.has(f) && f.endsWith('.pdf')) : [];
    fichier = nouveaux[0] ? join(sortie, nouveaux[0]) : '';
    return fichier !== '' && statSync(fichier).size > 0;
  }, 'le fichier imprimé par CUPS-PDF', 30_000);
  await new Promise((ok) => setTimeout(ok, 500)); // the printer finishes writing it
  return fichier;
}

const dejaImprimes = () => new Set(existsSync(sortie) ? readdirSync(sortie) : []);

const pdfDe = (chemin: string) => ({
  info: execFileSync('pdfinfo', [chemin], { encoding: 'utf8' }),
  lignes: execFileSync('pdftotext', ['-layout', chemin, '-'], { encoding: 'utf8' }).split('\n').filter((l) => l.trim() !== '').length,
});

/** Sends the receipt through the window's bridge, as the page does. */
function imprimer(fenetre: SessionFenetre, pdf: Buffer, nom: string, hauteurMm: number) {
  return fenetre.executerAsync<{ ok: boolean; valeur?: unknown; erreur?: string }>(
    `const [base64, imprimante, hauteurMm] = arguments;
     const contenu = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
     try {
       return { ok: true, valeur: await window.zelvarHote.invoke('imprimer_ticket', { contenu, imprimante, largeurMm: 80, hauteurMm, titre: 'Ticket VEN-2027-0042' }) };
     } catch (erreur) {
       return { ok: false, erreur: String(erreur) };
     }`,
    pdf.toString('base64'),
    nom,
    hauteurMm,
  );
}

describe.skipIf(!imprimante || !existsSync(binaireHote))('receipt printing through CUPS', () => {
  it('lists the queue, prints at the receipt width without a dialog, and reports a refused job as an error', async () => {
    const pdf = await rendreAvec(chargerMoteur(), descriptionTicket(vente));
    const source = join(travail, 'ticket.pdf');
    writeFileSync(source, pdf);
    const [, hauteurPt] = /Page size:\s+[\d.]+ x ([\d.]+) pts/.exec(pdfDe(source).info)!;
    const hauteurMm = Math.ceil((Number(hauteurPt) * 25.4) / 72);

    const { fenetre } = await fenetreInstallee(maison);
    const liste = await fenetre.executerAsync<{ nom: string }[]>(
      `return await window.zelvarHote.invoke('lister_imprimantes', {});`,
    );
    expect(liste.map((i) => i.nom)).toContain(imprimante);

    const avant = dejaImprimes();
    const r = await imprimer(fenetre, pdf, imprimante, hauteurMm);
    expect(r).toEqual({ ok: true, valeur: { imprimante } });
    const fichier = await fichierImprime(avant);
    const imprime = pdfDe(fichier);
    const [, largeurPt] = /Page size:\s+([\d.]+) x/.exec(imprime.info)!;
    expect((Number(largeurPt) * 25.4) / 72).toBeCloseTo(80, 0);
    expect(imprime.info).toMatch(/Pages:\s+1\n/);
    // The printer's own file keeps the glyphs but not their text: its lines and code are compared.
    expect(imprime.lignes).toBe(pdfDe(source).lignes);
    execFileSync('pdftoppm', ['-r', '300', '-png', '-singlefile', fichier, join(travail, 'imprime')]);
    const codes = execFileSync('zbarimg', ['-q', '--raw', join(travail, 'imprime.png')], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    expect(codes.trim()).toBe('VEN-2027-0042');

    execFileSync('cupsreject', [imprimante]);
    try {
      const refus = await imprimer(fenetre, pdf, imprimante, hauteurMm);
      expect(refus.ok).toBe(false);
      expect(refus.erreur).toContain(imprimante);
    } finally {
      execFileSync('cupsaccept', [imprimante]);
    }
    const inconnue = await imprimer(fenetre, pdf, 'Imprimante fantôme', hauteurMm);
    expect(inconnue).toEqual({ ok: false, erreur: 'Imprimante inconnue : Imprimante fantôme' });
    await fermerFenetre(fenetre);
  }, 180_000);

  it('from a sale in the window, "Imprimer le ticket" prints on the chosen receipt printer and says so once the queue took it', async () => {
    const { fenetre } = await fenetreInstallee(comptoir);
    await cliquer(fenetre, sel('bouton-parametres'));
    await fenetre.trouver(`${sel('param-imprimante-ticket')} option[value="${imprimante}"]`, 30_000);
    await fenetre.executer(
      `const choix = document.querySelector('[data-testid="param-imprimante-ticket"]');
       Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(choix, arguments[0]);
       choix.dispatchEvent(new Event('change', { bubbles: true }));`,
      imprimante,
    );
    await cliquer(fenetre, sel('nav-module2'));
    await fenetre.trouver('[data-testid="espace-module"][data-module="module2"]');
    await cliquer(fenetre, 'button[aria-label="Ajouter Vente / Facture"]');
    await saisir(fenetre, sel('champ-nom_client'), 'Comptoir');
    await saisir(fenetre, sel('champ-code_article'), 'Ciment CPJ 42.5');
    await saisir(fenetre, sel('champ-quantite'), '2');
    await saisir(fenetre, sel('champ-prix_unitaire'), '5200');
    await saisir(fenetre, sel('champ-montant_verse'), '10400');
    await cliquer(fenetre, sel('enregistrer-fiche'));
    await texte(fenetre, `${sel('message-espace')} span`, (t) => t === 'Enregistrement créé avec succès.', 'vente enregistrée');

    const avant = dejaImprimes();
    await cliquer(fenetre, `${sel('actions-apres-enregistrement')} ${sel('bouton-imprimer-ticket')}`);
    await texte(fenetre, `${sel('message-espace')} span`, (t) => t === `Ticket envoyé à ${imprimante}.`, 'ticket envoyé');
    const fichier = await fichierImprime(avant);
    const [, largeurPt] = /Page size:\s+([\d.]+) x/.exec(pdfDe(fichier).info)!;
    expect((Number(largeurPt) * 25.4) / 72).toBeCloseTo(80, 0);

    execFileSync('cupsreject', [imprimante]);
    try {
      await cliquer(fenetre, `${sel('actions-apres-enregistrement')} ${sel('bouton-imprimer-ticket')}`);
      await texte(fenetre, `${sel('message-espace')} span`, (t) => t.startsWith('Ticket non imprimé : ') && t.includes(imprimante), 'refus rapporté');
    } finally {
      execFileSync('cupsaccept', [imprimante]);
    }
    await fermerFenetre(fenetre);
  }, 180_000);
});

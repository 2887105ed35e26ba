import { existsSync, readFileSync } from 'node:fs';
import { expect, it } from 'vitest';
import { cliquer, fenetreInstallee, fermerFenetre, sel, texte } from '../support/etapesFenetre';
import { maisonFenetre } from '../support/maisonFenetre';
import { binaireHote } from '../support/webdriver';

const maison = maisonFenetre('import-csv');
// Saved by a French Excel: Windows-1252, semicolons, CR LF; line 4 holds "cinq mille" and "En promo".
const EXCEL = readFileSync(new URL('../../fixtures/catalogue-excel-windows-1252.csv', import.meta.url));

it.skipIf(!existsSync(binaireHote))(
  "in the window, a French Excel CSV is read as Windows-1252, its summary names the anomalies, and the lines without one are imported",
  async () => {
    const { fenetre } = await fenetreInstallee(maison);
    await cliquer(fenetre, sel('nav-module1'));
    await fenetre.trouver('[data-testid="espace-module"][data-module="module1"]');
    // The file chooser is the system's: the file is handed to the page's file box as a user's choice would.
    await fenetre.executer(
      `const boite = document.querySelector('[data-testid="choix-csv"]');
       const transfert = new DataTransfer();
       transfert.items.add(new File([new Uint8Array(arguments[0])], 'catalogue.csv', { type: 'text/csv' }));
       boite.files = transfert.files;
       boite.dispatchEvent(new Event('change', { bubbles: true }));`,
      [...EXCEL],
    );
    await texte(fenetre, sel('resume-import-lignes'), (t) => t === '4 ligne(s) à importer (encodage lu : Windows-1252). 2 anomalie(s) :', 'résumé');
    const anomalies = await fenetre.executer<string[]>(
      `return [...document.querySelectorAll('[data-testid="resume-import-anomalies"] li')].map((li) => li.textContent);`,
    );
    expect(anomalies).toEqual([
      "ligne 4 — « Prix achat » : « cinq mille » n'est pas un montant, importé comme 0",
      "ligne 4 — « Disponibilité » : « En promo » n'est pas une option de la liste, importé tel quel",
    ]);
    await cliquer(fenetre, sel('btn-importer-sans-anomalie'));
    await texte(
      fenetre,
      `${sel('message-espace')} span`,
      (t) => t === '3 ligne(s) importée(s) depuis le fichier CSV. 1 ligne(s) en anomalie écartée(s). Encodage lu : Windows-1252.',
      "message d'import",
    );
    await texte(fenetre, sel('ligne-compte'), (t) => t === '3 éléments', 'trois articles');
    // WebKit's own Windows-1252 decoding: the "œ" (byte 0x9C) arrives intact.
    const categories = await fenetre.executer<string[]>(
      `return [...document.querySelectorAll('[data-testid="ligne-fiche"]')].map((tr) => tr.textContent);`,
    );
    expect(categories.some((t) => t.includes('Ciment, Fer & Gros œuvre'))).toBe(true);
    await fermerFenetre(fenetre);
  },
  240_000,
);

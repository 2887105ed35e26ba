import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { expect, it } from 'vitest';
import { binaireHote } from '../support/webdriver';
import { cliquer, fenetreInstallee, fermerFenetre, sel, texte } from '../support/etapesFenetre';
import { maisonFenetre } from '../support/maisonFenetre';

// The owner passes the first module in the window; the certificate lands in the documents folder.
const maison = maisonFenetre('formation');
const BONNES = [0, 1, 1, 0, 1];



it.skipIf(!existsSync(binaireHote))(
  'in the window, a passed module gives a certificate saved under the documents folder that reads back',
  async () => {
    const installee = await fenetreInstallee(maison);
    const fenetre = installee.fenetre;

    await cliquer(fenetre, sel('nav-formation'));
    await cliquer(fenetre, sel('evaluer-module1'));
    for (let i = 0; i < 5; i += 1) {
      await cliquer(fenetre, `${sel('quiz-formation')} fieldset:nth-of-type(${i + 1}) input[value="${BONNES[i]}"]`);
    }
    await cliquer(fenetre, sel('soumettre-quiz-formation'));
    await texte(fenetre, `${sel('message-formation')} span`, (t) => t.startsWith('Évaluation réussie pour'), 'message de réussite');

    await cliquer(fenetre, sel('certificat-module1'));
    const reference = await texte(fenetre, sel('reference-titre'), (t) => /^CERT-FRL-MODULE1-\d{4}$/.test(t), 'référence');
    await cliquer(fenetre, sel('telecharger-titre-pdf'));
    const message = await texte(fenetre, sel('message-titre'), (t) => t.startsWith('Fichier enregistré dans : '), "message d'enregistrement");
    const chemin = message.slice('Fichier enregistré dans : '.length);
    expect(chemin).toBe(join(maison.dossier, 'Documents', 'ZELVAR Ferrolia', `Certificat-ZELVAR-${reference}.pdf`));
    const lu = execFileSync('pdftotext', ['-raw', chemin, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
    expect(lu).toContain('CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE');
    expect(lu).toContain(`Réf. ${reference} · Page 1 / 1`);
    expect(execFileSync('pdfinfo', [chemin], { encoding: 'utf8' })).toMatch(/Pages:\s+1\n/);

    await fermerFenetre(fenetre);
  },
  300_000,
);

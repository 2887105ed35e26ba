import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { attendre, binaireHote, PiloteWebKit, processusVivant } from '../support/webdriver';
import { cliquer, fenetreInstallee, sel, texte } from '../support/etapesFenetre';

// The owner passes the first module in the window; the certificate lands in the documents folder.
let maison: string;
let pilote: PiloteWebKit | undefined;

beforeAll(async () => {
  maison = await mkdtemp(join(tmpdir(), 'ferrolia-fenetre-formation-'));
});
afterAll(async () => {
  await pilote?.arreter();
  await rm(maison, { recursive: true, force: true });
});

const BONNES = [0, 1, 1, 0, 1];



it.skipIf(!existsSync(binaireHote))(
  'in the window, a passed module gives a certificate saved under the documents folder that reads back',
  async () => {
    const installee = await fenetreInstallee(maison);
    pilote = installee.pilote;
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
    expect(chemin).toBe(join(maison, 'Documents', 'ZELVAR Ferrolia', `Certificat-ZELVAR-${reference}.pdf`));
    const lu = execFileSync('pdftotext', ['-raw', chemin, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
    expect(lu).toContain('CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE');
    expect(lu).toContain(`Réf. ${reference} · Page 1 / 1`);
    expect(execFileSync('pdfinfo', [chemin], { encoding: 'utf8' })).toMatch(/Pages:\s+1\n/);

    await fenetre.fermer();
    await attendre(() => !processusVivant(fenetre.pidHote), "l'hôte devrait se terminer avec sa fenêtre", 15_000);
  },
  300_000,
);

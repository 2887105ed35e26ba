import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { cliquer, saisir, sel, texte } from '../support/etapesFenetre';
import { attendre, binaireHote, PiloteWebKit, processusVivant, type SessionFenetre } from '../support/webdriver';

// One owner's computer: a private home folder whose website data (IndexedDB) outlives each window.
let maison: string;
let pilote: PiloteWebKit | undefined;

beforeAll(async () => {
  maison = await mkdtemp(join(tmpdir(), 'ferrolia-fenetre-comptes-'));
});
afterAll(async () => {
  await pilote?.arreter();
  await rm(maison, { recursive: true, force: true });
});

const texteDe = (fenetre: SessionFenetre, testId: string, attendu: string) =>
  texte(fenetre, sel(testId), (vu) => vu === attendu, `${testId} devrait afficher « ${attendu} »`, 30_000);

async function fermer(fenetre: SessionFenetre) {
  await fenetre.fermer();
  await attendre(() => !processusVivant(fenetre.pidHote), "l'hôte devrait se terminer avec sa fenêtre", 15_000);
}

it.skipIf(!existsSync(binaireHote))(
  'the window creates the owner, locks and unlocks, and asks for the PIN again after a restart with the data kept',
  async () => {
    pilote = await PiloteWebKit.demarrer({
      env: { ...process.env, HOME: maison, XDG_DATA_HOME: join(maison, 'donnees'), XDG_CONFIG_HOME: join(maison, 'config') },
    });

    let fenetre = await pilote.ouvrirFenetre();
    await saisir(fenetre, sel('champ-pin'), '12x3456');
    await cliquer(fenetre, sel('bouton-creer-proprietaire'));
    await texteDe(fenetre, 'kpi-total-fiches', '0');
    await cliquer(fenetre, sel('charger-exemples-accueil'));
    await texteDe(fenetre, 'kpi-total-fiches', '16');

    await cliquer(fenetre, sel('bouton-verrouiller'));
    await texteDe(fenetre, 'raison-verrouillage', 'Session verrouillée manuellement.');
    await saisir(fenetre, sel('login-pin'), '654321');
    await cliquer(fenetre, sel('bouton-deverrouiller'));
    await texteDe(fenetre, 'erreur-connexion', 'Code PIN incorrect. Veuillez réessayer.');
    await saisir(fenetre, sel('login-pin'), '123456');
    await cliquer(fenetre, sel('bouton-deverrouiller'));
    await texteDe(fenetre, 'kpi-total-fiches', '16');

    // A reload of the window keeps the session.
    await fenetre.recharger();
    await texteDe(fenetre, 'kpi-total-fiches', '16');
    await fermer(fenetre);

    fenetre = await pilote.ouvrirFenetre();
    await texteDe(
      fenetre,
      'raison-verrouillage',
      'Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.',
    );
    expect(await fenetre.executer<string | null>('return sessionStorage.getItem("zelvar-session-uid");')).toBeNull();
    await saisir(fenetre, sel('login-pin'), '123456');
    await cliquer(fenetre, sel('bouton-deverrouiller'));
    await texteDe(fenetre, 'kpi-total-fiches', '16');
    await fermer(fenetre);
  },
  240_000,
);

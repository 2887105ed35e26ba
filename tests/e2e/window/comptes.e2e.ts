import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, it } from 'vitest';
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

const sel = (testId: string) => `[data-testid="${testId}"]`;

async function texteDe(fenetre: SessionFenetre, testId: string, attendu: string) {
  let vu = '';
  await attendre(async () => {
    vu = await fenetre.texte(await fenetre.trouver(sel(testId)));
    return vu === attendu;
  }, `${testId} devrait afficher « ${attendu} » (vu « ${vu} »)`, 30_000);
}

async function cliquer(fenetre: SessionFenetre, testId: string) {
  await fenetre.cliquer(await fenetre.trouver(sel(testId), 30_000));
}

async function saisir(fenetre: SessionFenetre, testId: string, texte: string) {
  await fenetre.saisir(await fenetre.trouver(sel(testId), 30_000), texte);
}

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
    await saisir(fenetre, 'champ-pin', '12x3456');
    await cliquer(fenetre, 'bouton-creer-proprietaire');
    await texteDe(fenetre, 'kpi-total-fiches', '0');
    await cliquer(fenetre, 'charger-exemples-accueil');
    await texteDe(fenetre, 'kpi-total-fiches', '16');

    await cliquer(fenetre, 'bouton-verrouiller');
    await texteDe(fenetre, 'raison-verrouillage', 'Session verrouillée manuellement.');
    await saisir(fenetre, 'login-pin', '654321');
    await cliquer(fenetre, 'bouton-deverrouiller');
    await texteDe(fenetre, 'erreur-connexion', 'Code PIN incorrect. Veuillez réessayer.');
    await saisir(fenetre, 'login-pin', '123456');
    await cliquer(fenetre, 'bouton-deverrouiller');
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
    await saisir(fenetre, 'login-pin', '123456');
    await cliquer(fenetre, 'bouton-deverrouiller');
    await texteDe(fenetre, 'kpi-total-fiches', '16');
    await fermer(fenetre);
  },
  240_000,
);

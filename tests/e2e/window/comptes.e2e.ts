import { existsSync } from 'node:fs';
import { expect, it } from 'vitest';
import { cliquer, demarrerPilote, fermerFenetre, saisir, sel, texte } from '../support/etapesFenetre';
import { maisonFenetre } from '../support/maisonFenetre';
import { binaireHote, type SessionFenetre } from '../support/webdriver';

// One owner's computer: a private home folder whose website data (IndexedDB) outlives each window.
const maison = maisonFenetre('comptes');

const texteDe = (fenetre: SessionFenetre, testId: string, attendu: string) =>
  texte(fenetre, sel(testId), (vu) => vu === attendu, `${testId} devrait afficher « ${attendu} »`, 30_000);

it.skipIf(!existsSync(binaireHote))(
  'the window creates the owner, locks and unlocks, and asks for the PIN again after a restart with the data kept',
  async () => {
    const pilote = await demarrerPilote(maison);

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
    await fermerFenetre(fenetre);

    fenetre = await pilote.ouvrirFenetre();
    await texteDe(
      fenetre,
      'raison-verrouillage',
      'Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.',
    );
    await expect.poll(() => fenetre.executer<string | null>('return sessionStorage.getItem("zelvar-session-uid");')).toBeNull();
    await saisir(fenetre, sel('login-pin'), '123456');
    await cliquer(fenetre, sel('bouton-deverrouiller'));
    await texteDe(fenetre, 'kpi-total-fiches', '16');
    await fermerFenetre(fenetre);
  },
  240_000,
);

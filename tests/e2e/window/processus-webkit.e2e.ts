import { existsSync, readFileSync } from 'node:fs';
import { expect, it } from 'vitest';
import { cliquer, fenetreInstallee, fermerFenetre, saisir, sel, texte } from '../support/etapesFenetre';
import { maisonFenetre } from '../support/maisonFenetre';
import { attendre, binaireHote, enfantsDe, processusVivant, type SessionFenetre } from '../support/webdriver';

// The owner's computer, where one of WebKit's helper processes dies under the open window.
const maison = maisonFenetre('processus-webkit');

/** The host's WebKit helper whose command name starts with `nom`. */
function helper(pidHote: number, nom: string): number | undefined {
  return enfantsDe(pidHote).find((pid) => {
    try {
      return readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith(nom);
    } catch {
      return false;
    }
  });
}

/** Kills the host and waits until its WebKit processes have ended too (they still write to the home folder). */
async function tuerHote(pidHote: number) {
  const webkit = enfantsDe(pidHote);
  process.kill(pidHote, 'SIGKILL');
  await attendre(() => !processusVivant(pidHote) && webkit.every((pid) => !processusVivant(pid)), "l'hôte tué ou ses processus WebKit survivent");
}

async function ouvrirVente(fenetre: SessionFenetre) {
  await cliquer(fenetre, sel('nav-module2'));
  await fenetre.trouver('[data-testid="espace-module"][data-module="module2"]');
  await cliquer(fenetre, 'button[aria-label="Ajouter Vente / Facture"]');
}

it.skipIf(!existsSync(binaireHote))(
  'when the network process dies, the window gets a new page process, and the typed sale is kept and saved',
  async () => {
    const { pilote, fenetre } = await fenetreInstallee(maison);
    await ouvrirVente(fenetre);
    await saisir(fenetre, sel('champ-nom_client'), 'Chantier Kossi');
    await saisir(fenetre, sel('champ-code_article'), 'Ciment CPJ 42.5');
    await saisir(fenetre, sel('champ-quantite'), '2');
    await saisir(fenetre, sel('champ-prix_unitaire'), '5000');
    await saisir(fenetre, sel('champ-montant_verse'), '10000');
    // The draft reaches local storage, which WebKit writes to disk a moment later.
    await new Promise((r) => setTimeout(r, 1500));

    const page = helper(fenetre.pidHote, 'WebKitWebProces');
    const reseau = helper(fenetre.pidHote, 'WebKitNetwork');
    expect(page && reseau, 'processus de WebKit').toBeTruthy();
    process.kill(reseau!, 'SIGKILL');
    // The page kept in its old process could never reach the database again: the host ends it and
    // loads the page in a new one. (The driver's session ends with the network process.)
    await attendre(() => !processusVivant(page!), 'le processus de la page survit à son processus réseau', 15_000);
    await attendre(() => (helper(fenetre.pidHote, 'WebKitWebProces') ?? page) !== page, 'aucune nouvelle page', 15_000);

    // The window is closed and opened again: the typed sale comes back from its draft and saves.
    await tuerHote(fenetre.pidHote);
    await fenetre.fermer().catch(() => undefined); // the driver forgets the dead session
    const suivante = await pilote.ouvrirFenetre();
    await saisir(suivante, sel('login-pin'), '123456');
    await cliquer(suivante, sel('bouton-deverrouiller'));
    await suivante.trouver(sel('accueil'), 60_000);
    await ouvrirVente(suivante);
    await texte(suivante, sel('champ-nom_client'), () => true, 'champ client');
    await expect.poll(() => suivante.executer<string>(`return document.querySelector('[data-testid="champ-nom_client"]').value;`)).toBe('Chantier Kossi');
    await cliquer(suivante, sel('enregistrer-fiche'));
    await texte(suivante, `${sel('message-espace')} span`, (t) => t === 'Enregistrement créé avec succès.', 'message de création');
    await texte(suivante, sel('ligne-compte'), (t) => t === '1 élément', 'une vente');
    await fermerFenetre(suivante);
  },
  240_000,
);

it.skipIf(!existsSync(binaireHote))(
  'when the page process dies, the window loads the page again in a new one',
  async () => {
    const pilote = maison.pilote!;
    const fenetre = await pilote.ouvrirFenetre();
    await fenetre.trouver(sel('login-pin'), 60_000);
    const page = helper(fenetre.pidHote, 'WebKitWebProces');
    expect(page, 'processus de la page').toBeDefined();
    process.kill(page!, 'SIGKILL');
    await attendre(() => (helper(fenetre.pidHote, 'WebKitWebProces') ?? page) !== page, 'la page n’est pas rechargée', 15_000);
    await tuerHote(fenetre.pidHote);
    await fenetre.fermer().catch(() => undefined);
  },
  120_000,
);

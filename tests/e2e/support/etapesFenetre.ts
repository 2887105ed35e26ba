import { join } from 'node:path';
import { attendre, PiloteWebKit, processusVivant, type SessionFenetre } from './webdriver';

/** Shared steps of the window flows: elements found by test id, waited for generously. */

export const sel = (testId: string) => `[data-testid="${testId}"]`;

/** Waits until the element's text meets `condition` and returns it. */
export async function texte(
  fenetre: SessionFenetre,
  selecteur: string,
  condition: (vu: string) => boolean,
  quoi: string,
  delai = 60_000,
): Promise<string> {
  let vu = '';
  await attendre(async () => {
    vu = await fenetre.texte(await fenetre.trouver(selecteur, delai));
    return condition(vu);
  }, `${quoi} (vu « ${vu} »)`, delai);
  return vu;
}

export async function cliquer(fenetre: SessionFenetre, selecteur: string): Promise<void> {
  await fenetre.cliquer(await fenetre.trouver(selecteur, 30_000));
}

export async function saisir(fenetre: SessionFenetre, selecteur: string, valeur: string): Promise<void> {
  await fenetre.saisir(await fenetre.trouver(selecteur, 30_000), valeur);
}

/** One owner's computer for a test file: a private home folder and the driver started in it. */
export interface MaisonFenetre {
  /** The home folder, made before the file's flows run. */
  readonly dossier: string;
  /** The driver started in it, stopped once the file's flows are done. */
  pilote?: PiloteWebKit;
}

/** The driver in the home folder, so saved files land in its own Documents folder and data stay in it. */
export async function demarrerPilote(maison: MaisonFenetre): Promise<PiloteWebKit> {
  const { dossier } = maison;
  maison.pilote = await PiloteWebKit.demarrer({
    env: { ...process.env, HOME: dossier, XDG_DATA_HOME: join(dossier, 'donnees'), XDG_CONFIG_HOME: join(dossier, 'config') },
  });
  return maison.pilote;
}

/** Closes the window and waits for the host to end with it. */
export async function fermerFenetre(fenetre: SessionFenetre): Promise<void> {
  await fenetre.fermer();
  await attendre(() => !processusVivant(fenetre.pidHote), "l'hôte devrait se terminer avec sa fenêtre", 15_000);
}

/** The driver and a window of the host in the home folder, the owner created: the signed-in home screen is shown. */
export async function fenetreInstallee(maison: MaisonFenetre): Promise<{ pilote: PiloteWebKit; fenetre: SessionFenetre }> {
  const pilote = await demarrerPilote(maison);
  const fenetre = await pilote.ouvrirFenetre();
  await saisir(fenetre, sel('champ-pin'), '123456');
  await cliquer(fenetre, sel('bouton-creer-proprietaire'));
  await fenetre.trouver(sel('accueil'), 60_000);
  return { pilote, fenetre };
}

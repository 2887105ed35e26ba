import { join } from 'node:path';
import { attendre, PiloteWebKit, type SessionFenetre } from './webdriver';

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

/**
 * The driver and a window of the host run in a private home folder (so saved files land in its own
 * Documents folder), the owner created: the signed-in home screen is shown.
 */
export async function fenetreInstallee(maison: string): Promise<{ pilote: PiloteWebKit; fenetre: SessionFenetre }> {
  const pilote = await PiloteWebKit.demarrer({
    env: { ...process.env, HOME: maison, XDG_DATA_HOME: join(maison, 'donnees'), XDG_CONFIG_HOME: join(maison, 'config') },
  });
  const fenetre = await pilote.ouvrirFenetre();
  await saisir(fenetre, sel('champ-pin'), '123456');
  await cliquer(fenetre, sel('bouton-creer-proprietaire'));
  await fenetre.trouver(sel('accueil'), 60_000);
  return { pilote, fenetre };
}

import { attendre, type SessionFenetre } from './webdriver';

/** Shared steps of the window flows: elements found by test id, waited for generously. */

export const sel = (testId: string) => `[data-testid="${testId}"]`;

/** Waits until the element's text meets `condition` and returns it. */
export async function texte(
  fenetre: SessionFenetre,
  selecteur: string,
  condition: (vu: string) => boolean,
  quoi: string,
  delai = 30_000,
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

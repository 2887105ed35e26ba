/**
 * The engine's modules are compiled when first used: each of its module functions stood in
 * parentheses, which makes the JavaScript engine compile all of them, used or not, as the engine
 * loads (some 30 ms of the first document after a reload in Chromium). Not a literal replacement:
 * every wrapper goes, and their count must be the pinned build's.
 */
import type { Changement } from '../changement';

/** Module functions of the pinned build, each opened and closed on a line of its own. */
export const MODULES_MOTEUR = 536;
const OUVERTURE_MODULE = /^\/\*\*\*\/ \(function\(/gm;
const FERMETURE_MODULE = /^\/\*\*\*\/ \}\)(,?)(\r?)$/gm;

/**
 * The module functions without their parentheses (a function in parentheses is compiled at once,
 * as for a call that follows). The comment before each goes too: the minifier keeps a commented
 * value in parentheses.
 */
export function modulesALaDemande(code: string): string {
  const ouvertures = code.match(OUVERTURE_MODULE)?.length ?? 0;
  const fermetures = code.match(FERMETURE_MODULE)?.length ?? 0;
  if (ouvertures !== MODULES_MOTEUR || fermetures !== MODULES_MOTEUR) {
    throw new Error(`moteur PDF : ${ouvertures} débuts et ${fermetures} fins de modules au lieu de ${MODULES_MOTEUR}`);
  }
  return code.replace(OUVERTURE_MODULE, 'function(').replace(FERMETURE_MODULE, '}$1$2');
}

export const MODULES_A_LA_DEMANDE: Changement = {
  nom: 'modules compilés au premier usage',
  correctifs: [],
  transformer: modulesALaDemande,
  controle: { attendu: 'meme-fichier' },
};

/**
 * Build step: local changes to the PDF engine's browser build (pdfmake 0.2.23, pinned), for speed
 * only; the pages it draws and their text stay the same. Each change lives in a file of its own
 * under `changements/`, with why it exists, its replacements and the check it must pass
 * (`changements.test.ts` runs them one by one on the stock engine).
 *
 * Each replacement must match exactly once (the module wrappers: their count in the pinned build),
 * or the build fails: a different engine build needs the changes reviewed one by one.
 */
import type { Plugin } from 'vite';
import type { Changement, Correctif } from './changement';
import { CHANGEMENTS } from './changements';

export type { Changement, Correctif } from './changement';
export { CHANGEMENTS, MODULES_MOTEUR } from './changements';

/** Every replacement of every change, in the order they are applied. */
export const CORRECTIFS: readonly Correctif[] = CHANGEMENTS.flatMap((c) => c.correctifs);

function remplacer(code: string, c: Correctif): string {
  const morceaux = code.split(c.avant);
  if (morceaux.length !== 2) throw new Error(`moteur PDF : « ${c.nom} » trouvé ${morceaux.length - 1} fois au lieu d'une`);
  return morceaux.join(c.apres);
}

/** The engine's code with the changes applied in order; throws when one does not match exactly once. */
export function corrigerMoteur(code: string, changements: readonly Changement[] = CHANGEMENTS): string {
  let sortie = code;
  for (const changement of changements) {
    sortie = changement.correctifs.reduce(remplacer, sortie);
    if (changement.transformer) sortie = changement.transformer(sortie);
  }
  return sortie;
}

const MOTEUR = /\/node_modules\/pdfmake\/build\/pdfmake\.js$/;

/** Applies the changes where the worker bundles the engine. */
export function moteurPdfAccelere(): Plugin {
  return {
    name: 'ferrolia:moteur-pdf',
    enforce: 'pre',
    transform(code, id) {
      // The engine's file itself, not the module wrappers that point at it (ids starting with \0).
      if (id.startsWith('\0') || !MOTEUR.test(id.split('?')[0])) return null;
      return { code: corrigerMoteur(code), map: null };
    },
  };
}

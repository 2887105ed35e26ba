/** Printing a document request: its printable page in a hidden frame, through the web view's print dialog. */
import { orientationOuPortrait } from '../geometrie';
import type { Orientation } from '../preferences/orientations';
import type { RequeteDocument } from '../requete';
import { construirePageImprimable } from './pageImprimable';

export const MESSAGES_IMPRESSION = Object.freeze({
  envoye: "Aperçu d'impression A4 envoyé vers l'imprimante.",
  fenetre: "Fenêtre d'impression ouverte.",
});

const DELAI_IMPRESSION_MS = 180;
const DELAI_RETRAIT_MS = 3000;

export interface ResultatImpression {
  ok: boolean;
  message: string;
}

export interface OptionsImpression {
  /** Called with the orientation just before the dialog opens (the desktop window presets its paper). */
  avantImpression?: (orientation: Orientation) => Promise<void> | void;
  fenetre?: Window;
}

function imprimerFenetre(fenetre: Window) {
  try {
    fenetre.print();
  } catch {
    // The main window's dialog is the last way; a refusal there has nothing further to fall back to.
  }
}

/**
 * Prints the request's printable page. The desktop and browser print dialogs print the page
 * itself: no PDF is rendered for printing.
 */
export async function imprimerDocument(requete: RequeteDocument, options: OptionsImpression = {}): Promise<ResultatImpression> {
  const fenetre = options.fenetre ?? window;
  const doc = fenetre.document;
  const orientation = orientationOuPortrait(requete.orientation);
  const html = construirePageImprimable({ ...requete, orientation });
  const cadre = doc.createElement('iframe');
  cadre.setAttribute('aria-hidden', 'true');
  cadre.setAttribute('data-testid', 'cadre-impression');
  cadre.style.cssText = 'position:fixed;right:0;bottom:0;width:0;height:0;border:0;visibility:hidden';
  doc.body.appendChild(cadre);
  try {
    const interieur = cadre.contentDocument;
    if (!interieur) {
      cadre.remove();
      await options.avantImpression?.(orientation);
      imprimerFenetre(fenetre);
      return { ok: true, message: MESSAGES_IMPRESSION.fenetre };
    }
    interieur.open();
    interieur.write(html);
    interieur.close();
    await new Promise((r) => setTimeout(r, DELAI_IMPRESSION_MS));
    await options.avantImpression?.(orientation);
    try {
      cadre.contentWindow!.focus();
      cadre.contentWindow!.print();
    } catch {
      imprimerFenetre(fenetre);
    }
    setTimeout(() => cadre.remove(), DELAI_RETRAIT_MS);
    return { ok: true, message: MESSAGES_IMPRESSION.envoye };
  } catch {
    cadre.remove();
    imprimerFenetre(fenetre);
    return { ok: true, message: MESSAGES_IMPRESSION.fenetre };
  }
}

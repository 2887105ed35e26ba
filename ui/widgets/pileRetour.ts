import { createContext, useContext, useEffect, useRef } from 'react';

/**
 * The back stack of what is open over the current screen: each dialog, sheet, drawer or sub-view
 * puts on it, while open, how it closes itself. The shell's back (Escape, the browser's or the
 * phone's back, the header's "Retour") closes the entry on top first, the one opened last (the
 * dialog the user sees on top), and navigates only when nothing is open.
 */
export interface EntreeRetour {
  /** Closes it; an entry that refuses (a backup at work) stays on the stack and says why. */
  fermer(): void;
  /** "Quitter sans enregistrer": drops the unsaved input this entry holds (a form's edit draft). */
  abandonner?(): void;
}

export interface PileRetour {
  /** Puts an entry on top; the function returned takes it off, wherever it is by then. */
  empiler(entree: EntreeRetour): () => void;
  /** Closes the entry on top; false when nothing is open. */
  fermerSommet(): boolean;
  /** Every entry drops its unsaved input, the top one first. */
  abandonnerSaisies(): void;
  taille(): number;
}

export function creerPileRetour(): PileRetour {
  const entrees: EntreeRetour[] = [];
  return {
    empiler(entree) {
      // The same entry pushed twice is two openings: each removal takes off one.
      const jeton = { ...entree };
      entrees.push(jeton);
      return () => {
        const i = entrees.lastIndexOf(jeton);
        if (i >= 0) entrees.splice(i, 1);
      };
    },
    fermerSommet() {
      const sommet = entrees.at(-1);
      if (!sommet) return false;
      sommet.fermer();
      return true;
    },
    abandonnerSaisies() {
      for (const e of [...entrees].reverse()) e.abandonner?.();
    },
    taille: () => entrees.length,
  };
}

/** Provided by the shell; without it (a screen rendered alone) nothing registers. */
export const ContextePileRetour = createContext<PileRetour | null>(null);

/**
 * While `ouvert`, puts `fermer` (and `abandonner`) on the shell's back stack. The entry keeps its
 * place while its callbacks change from render to render.
 */
export function useFermetureRetour(ouvert: boolean, fermer: () => void, abandonner?: () => void): void {
  const pile = useContext(ContextePileRetour);
  const rappels = useRef({ fermer, abandonner });
  rappels.current = { fermer, abandonner };
  useEffect(() => {
    if (!ouvert || !pile) return undefined;
    return pile.empiler({
      fermer: () => rappels.current.fermer(),
      abandonner: () => rappels.current.abandonner?.(),
    });
  }, [ouvert, pile]);
}

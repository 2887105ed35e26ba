import { useEffect, useState, type RefObject } from 'react';

/** Rows are drawn at this fixed height so that the hidden ones can be replaced by spacers. */
export const HAUTEUR_LIGNE = 44;
/** Below this many rows every row is drawn. */
export const SEUIL_FENETRAGE = 150;
const MARGE = 20;

export interface Plage {
  debut: number;
  fin: number;
}

/** Rows of a long table that are in view of the page's scroll, plus a margin on both sides. */
export function plageVisible(n: number, hautTable: number, scrollY: number, hauteurFenetre: number): Plage {
  if (n <= SEUIL_FENETRAGE) return { debut: 0, fin: n };
  const premier = Math.floor((scrollY - hautTable) / HAUTEUR_LIGNE) - MARGE;
  const dernier = Math.ceil((scrollY + hauteurFenetre - hautTable) / HAUTEUR_LIGNE) + MARGE;
  const debut = Math.max(0, Math.min(n, premier));
  return { debut, fin: Math.max(debut, Math.min(n, dernier)) };
}

/**
 * Windowing over the page's own scroll (the list scrolls with the page, so the remembered
 * scroll position and the shell's bars keep working).
 */
export function useFenetrage(n: number, corps: RefObject<HTMLElement | null>): Plage {
  const calculer = (): Plage => {
    const el = corps.current;
    if (n <= SEUIL_FENETRAGE) return { debut: 0, fin: n };
    // Before the table is placed, one window's height of rows from the top is enough.
    if (!el) return { debut: 0, fin: Math.min(n, Math.ceil(window.innerHeight / HAUTEUR_LIGNE) + MARGE) };
    const haut = el.getBoundingClientRect().top + window.scrollY;
    return plageVisible(n, haut, window.scrollY, window.innerHeight);
  };
  const [plage, setPlage] = useState<Plage>(calculer);
  useEffect(() => {
    const maj = () =>
      setPlage((p) => {
        const q = calculer();
        return q.debut === p.debut && q.fin === p.fin ? p : q;
      });
    maj();
    if (n <= SEUIL_FENETRAGE) return;
    window.addEventListener('scroll', maj, { passive: true });
    window.addEventListener('resize', maj);
    return () => {
      window.removeEventListener('scroll', maj);
      window.removeEventListener('resize', maj);
    };
    // `calculer` reads only `n` and the ref, so `n` is the one dependency.
  }, [n]);
  return plage;
}

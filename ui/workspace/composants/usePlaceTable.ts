import { useLayoutEffect, useState, type RefObject } from 'react';

export interface PlaceMesuree {
  /** Width of the frame the table sits in, in pixels (0 until measured). */
  largeur: number;
  /** Width of one character ("0") of the table's font, in pixels. */
  caractere: number;
  /** Horizontal padding of a data cell with a pixel to spare, as drawn (the display preferences set it); 0 until measured. */
  marge: number;
}

function mesurer(table: HTMLTableElement): PlaceMesuree {
  const cadre = table.parentElement ?? table;
  const essai = document.createElement('span');
  essai.style.cssText = 'position:absolute;visibility:hidden;width:10ch;height:0';
  // Measured in a body cell: the cells' font may be smaller than the table's.
  (table.querySelector('tbody td') ?? table).appendChild(essai);
  const dix = essai.getBoundingClientRect().width;
  essai.remove();
  const cellule = table.querySelector('tbody td[data-colonne]');
  const style = cellule ? getComputedStyle(cellule) : null;
  const marge = style ? parseFloat(style.paddingLeft) + parseFloat(style.paddingRight) + 2 : 0;
  // A few pixels are kept back for the rounding of the columns and the collapsed borders.
  return { largeur: Math.max(0, cadre.clientWidth - 8), caractere: dix > 0 ? dix / 10 : 8, marge: Number.isFinite(marge) ? marge : 0 };
}

/** The room a list table has, measured again whenever its frame changes size. */
export function usePlaceTable(table: RefObject<HTMLTableElement>): PlaceMesuree {
  const [place, setPlace] = useState<PlaceMesuree>({ largeur: 0, caractere: 8, marge: 0 });
  useLayoutEffect(() => {
    const el = table.current;
    if (!el) return undefined;
    const maj = () =>
      setPlace((p) => {
        const n = mesurer(el);
        return n.largeur === p.largeur && n.caractere === p.caractere && n.marge === p.marge ? p : n;
      });
    maj();
    if (typeof ResizeObserver === 'undefined') {
      window.addEventListener('resize', maj);
      return () => window.removeEventListener('resize', maj);
    }
    const observateur = new ResizeObserver(maj);
    observateur.observe(el.parentElement ?? el);
    return () => observateur.disconnect();
  }, [table]);
  return place;
}

import { ecrireCle, lireCle, type StockageCles } from '../../../app/plateforme/stockage-navigateur';

export type Theme = 'clair' | 'sombre';

export const CLE_THEME = 'zelvar-theme';

function estTheme(valeur: string | null): valeur is Theme {
  return valeur === 'clair' || valeur === 'sombre';
}

/** The account's own theme, else "sombre" when this installation last used it, else "clair". */
export function lireTheme(stockage: StockageCles | null, compteId: string | null): Theme {
  const duCompte = compteId ? lireCle(stockage, `${CLE_THEME}-${compteId}`) : null;
  if (estTheme(duCompte)) return duCompte;
  return lireCle(stockage, CLE_THEME) === 'sombre' ? 'sombre' : 'clair';
}

/** Remembers the theme for the installation and, when someone is signed in, for that account. */
export function memoriserTheme(stockage: StockageCles | null, compteId: string | null, theme: Theme): void {
  ecrireCle(stockage, CLE_THEME, theme);
  if (compteId) ecrireCle(stockage, `${CLE_THEME}-${compteId}`, theme);
}

export function themeOppose(theme: Theme): Theme {
  return theme === 'clair' ? 'sombre' : 'clair';
}

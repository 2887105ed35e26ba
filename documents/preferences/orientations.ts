/** The page orientation remembered for each kind of A4 document, and the last one chosen. */
import { ecrireCle, lireCle, stockageLocal as stockageNavigateur, type StockageCles as Stockage } from '../../app/plateforme/stockage-navigateur';

export type Orientation = 'portrait' | 'landscape';
export type TypeDocument = 'fiche' | 'liste' | 'vierge';

export interface Orientations {
  fiche: Orientation;
  liste: Orientation;
  vierge: Orientation;
  derniere: Orientation;
}

export const CLE_ORIENTATIONS = 'zelvar-doc-orientation-v1';

/** The recommended orientation of each kind is its default. */
export const ORIENTATIONS_DEFAUT: Readonly<Orientations> = Object.freeze({
  fiche: 'portrait',
  liste: 'landscape',
  vierge: 'landscape',
  derniere: 'portrait',
});

export function estOrientation(v: unknown): v is Orientation {
  return v === 'portrait' || v === 'landscape';
}

export function normaliserOrientations(brut: unknown): Orientations {
  const o = typeof brut === 'object' && brut !== null && !Array.isArray(brut) ? (brut as Record<string, unknown>) : {};
  const membre = (cle: keyof Orientations): Orientation => (estOrientation(o[cle]) ? (o[cle] as Orientation) : ORIENTATIONS_DEFAUT[cle]);
  return { fiche: membre('fiche'), liste: membre('liste'), vierge: membre('vierge'), derniere: membre('derniere') };
}

export function lireOrientations(stockage: Stockage | null = stockageNavigateur()): Orientations {
  const texte = lireCle(stockage, CLE_ORIENTATIONS);
  if (texte === null) return { ...ORIENTATIONS_DEFAUT };
  try {
    return normaliserOrientations(JSON.parse(texte));
  } catch {
    return { ...ORIENTATIONS_DEFAUT };
  }
}

export function orientationDe(type: TypeDocument, stockage: Stockage | null = stockageNavigateur()): Orientation {
  return lireOrientations(stockage)[type];
}

export function definirOrientation(
  type: TypeDocument,
  orientation: Orientation,
  stockage: Stockage | null = stockageNavigateur(),
): Orientations {
  const suivantes = { ...lireOrientations(stockage), [type]: orientation, derniere: orientation };
  ecrireCle(stockage, CLE_ORIENTATIONS, JSON.stringify(suivantes));
  return suivantes;
}

export function reinitialiserOrientations(stockage: Stockage | null = stockageNavigateur()): Orientations {
  try {
    (stockage as (Stockage & { removeItem?: (cle: string) => void }) | null)?.removeItem?.(CLE_ORIENTATIONS);
  } catch {
    // A storage that cannot be written keeps its value; the defaults apply for this visit.
  }
  return { ...ORIENTATIONS_DEFAUT };
}

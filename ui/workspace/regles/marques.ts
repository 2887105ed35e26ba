import { nombre } from '../../../app/definitions';
import type { Fiche, ModuleEspace } from '../types';

export type GenreMarque = 'rupture' | 'bas' | 'archive';

export interface MarqueLigne {
  genre: GenreMarque;
  texte: string;
}

/** Whether a record carries its module's archived status. */
export function estArchivee(module: Pick<ModuleEspace, 'champs' | 'statutArchive'>, fiche: Fiche): boolean {
  if (!module.statutArchive) return false;
  const statut = module.champs.find((c) => c.type === 'statut');
  return statut !== undefined && fiche[statut.cle] === module.statutArchive;
}

/**
 * The mark a list row carries, from its values rather than its stored status: a stock at or below
 * its threshold ("Rupture" at 0 or less, empty values counting as 0), an archived record.
 */
export function marqueLigne(module: Pick<ModuleEspace, 'champs' | 'stock' | 'statutArchive'>, fiche: Fiche): MarqueLigne | null {
  const a = module.stock;
  if (a) {
    const quantite = nombre(fiche[a.quantite]);
    if (quantite <= 0) return { genre: 'rupture', texte: 'Rupture' };
    if (quantite <= nombre(fiche[a.seuil])) return { genre: 'bas', texte: 'Stock bas' };
  }
  if (estArchivee(module, fiche)) return { genre: 'archive', texte: module.statutArchive! };
  return null;
}

import { nombre, positif } from './nombres';
import type { Fiche } from './types';

/** Only records brought in from outside (CSV, sync) can carry it; money sums leave them out. */
export const STATUT_ANNULE = 'Annulée';

function nonAnnulees(fiches: readonly Fiche[]): readonly Fiche[] {
  return fiches.filter((f) => f.statut !== STATUT_ANNULE);
}

/**
 * Sum of a stored field over the records not cancelled, nor of one of the statuses left out (a
 * quote is neither a sale made nor money owed).
 */
export function sommeHorsAnnulees(cle: string, statutsExclus: readonly string[] = []): (fiches: readonly Fiche[]) => number {
  return (fiches) => nonAnnulees(fiches).reduce((total, f) => (statutsExclus.includes(f.statut as string) ? total : total + nombre(f[cle])), 0);
}

/** Sum of (entree − sortie) over the records not cancelled. */
export function soldeHorsAnnulees(entree: string, sortie: string): (fiches: readonly Fiche[]) => number {
  return (fiches) => nonAnnulees(fiches).reduce((total, f) => total + nombre(f[entree]) - nombre(f[sortie]), 0);
}

/** Number of records whose status is exactly this text (case and accents included). */
export function compterStatut(statut: string): (fiches: readonly Fiche[]) => number {
  return (fiches) => fiches.filter((f) => f.statut === statut).length;
}

export function compterTout(fiches: readonly Fiche[]): number {
  return fiches.length;
}

/**
 * Average of max(0, vente − achat) over the records whose status is not `exclu`,
 * recomputed from the prices rather than read from the stored margin; halves round up.
 */
export function margeMoyenne(
  cleVente: string,
  cleAchat: string,
  exclu: string,
): (fiches: readonly Fiche[]) => number {
  return (fiches) => {
    const retenues = fiches.filter((f) => f.statut !== exclu);
    if (retenues.length === 0) return 0;
    const somme = retenues.reduce((total, f) => total + positif(nombre(f[cleVente]) - nombre(f[cleAchat])), 0);
    return Math.floor(somme / retenues.length + 0.5);
  };
}

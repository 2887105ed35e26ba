/** Colour class of a status text, read from the words it contains. */
export type CouleurStatut = 'vert' | 'orange' | 'rouge' | 'gris';

export const COULEURS_STATUT: Readonly<Record<CouleurStatut | 'aucune', string>> = {
  vert: '#15803D',
  orange: '#B45309',
  rouge: '#DC2626',
  gris: '#6B7280',
  aucune: '#2563EB',
};

const REGLES: ReadonlyArray<[CouleurStatut, readonly string[]]> = [
  ['vert', ['pay', 'valid', 'term', 'actif', 'service', 'confirm']],
  ['orange', ['attent', 'cours', 'bas', 'planif', 'garage', 'suivi']],
  ['rouge', ['annul', 'rejet', 'retard', 'suspend']],
  ['gris', ['archiv']],
];

/** The colour class, or null for the default blue. */
export function couleurStatut(statut: unknown): CouleurStatut | null {
  const t = String(statut ?? '').toLowerCase();
  for (const [couleur, mots] of REGLES) if (mots.some((m) => t.includes(m))) return couleur;
  return null;
}

export function teinteStatut(statut: unknown): string {
  return COULEURS_STATUT[couleurStatut(statut) ?? 'aucune'];
}

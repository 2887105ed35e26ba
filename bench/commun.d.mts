// Types of the shared benchmark pieces, for the TypeScript runners.
export const RACINE: string;
export const CHROMIUM: string;
export const ARGUMENTS_CHROMIUM: string[];
export function servirPages(
  nom: string,
  entrees: Record<string, string>,
  options?: { dossierPublic?: boolean },
): Promise<{ dossier: string; url: string; fermer(): Promise<void> }>;
export function mediane(valeurs: readonly number[]): number;
export function verdict(valeur: number, objectif: number): string;

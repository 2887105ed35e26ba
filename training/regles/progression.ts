import type { ProgressionLue } from '../../app/store';
import { SEUIL_REUSSITE } from './questions';

/** What the screen and the titles know of one module's progress, every field checked. */
export interface ProgressionModule {
  /** Best mark; absent when none was stored or it is not a number. */
  note?: number;
  dateReussite?: string;
  dateDelivrance?: string;
  reference?: string;
}

export type EtatModule = 'a_commencer' | 'a_reprendre' | 'reussi';

/** The record key: one per learner and module. */
export function idProgression(apprenant: string, moduleId: string): string {
  return `${apprenant}::${moduleId}`;
}

function texte(valeur: unknown): string | undefined {
  return typeof valeur === 'string' ? valeur : undefined;
}

/** A stored record's fields as the course reads them: a non-numeric mark is none, non-text dates and reference are absent. */
export function lireChamps(brut: ProgressionLue): ProgressionModule {
  const note = typeof brut.note === 'number' && Number.isFinite(brut.note) ? brut.note : undefined;
  const lue: ProgressionModule = {};
  if (note !== undefined) lue.note = note;
  const dateReussite = texte(brut.date_reussite);
  const dateDelivrance = texte(brut.date_delivrance);
  const reference = texte(brut.reference);
  if (dateReussite !== undefined) lue.dateReussite = dateReussite;
  if (dateDelivrance !== undefined) lue.dateDelivrance = dateDelivrance;
  if (reference !== undefined) lue.reference = reference;
  return lue;
}

/** The learner's progress per module id: records of other learners and without a text module id are left out. */
export function progressionApprenant(brutes: readonly ProgressionLue[], apprenant: string): Map<string, ProgressionModule> {
  const parModule = new Map<string, ProgressionModule>();
  for (const brut of brutes) {
    if (brut.apprenant_id !== apprenant || typeof brut.module_id !== 'string') continue;
    parModule.set(brut.module_id, lireChamps(brut));
  }
  return parModule;
}

export function estReussi(progression: ProgressionModule | undefined): boolean {
  return (progression?.note ?? 0) >= SEUIL_REUSSITE;
}

export function etatModule(progression: ProgressionModule | undefined): EtatModule {
  if (!progression) return 'a_commencer';
  return estReussi(progression) ? 'reussi' : 'a_reprendre';
}

export const LIBELLES_ETAT: Readonly<Record<EtatModule, string>> = Object.freeze({
  a_commencer: 'À commencer',
  a_reprendre: 'À reprendre',
  reussi: 'Réussi',
});

/** Modules passed among those given. */
export function nombreReussis(moduleIds: readonly string[], progression: ReadonlyMap<string, ProgressionModule>): number {
  return moduleIds.filter((id) => estReussi(progression.get(id))).length;
}

/** Training records of a table, whoever made them. */
export function compterFichesFormation(fiches: readonly { est_formation?: unknown }[]): number {
  let n = 0;
  for (const f of fiches) if (f.est_formation === true) n += 1;
  return n;
}

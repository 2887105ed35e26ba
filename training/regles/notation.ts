import { APPLICATION, aujourdhui } from '../../app/definitions';
import type { ProgressionLue, ProgressionStockee } from '../../app/store';
import { idProgression, lireChamps } from './progression';
import { NOMBRE_QUESTIONS, POINTS_PAR_BONNE_REPONSE, SEUIL_REUSSITE, type Question } from './questions';

/** The chosen option per question id; a question without an entry has no answer. */
export type Reponses = Readonly<Record<string, number | undefined>>;

export const MESSAGE_REPONSES_INCOMPLETES = 'Répondez à l\'ensemble des 5 questions avant de valider votre évaluation.';

export function reponsesCompletes(questions: readonly Question[], reponses: Reponses): boolean {
  return questions.filter((q) => typeof reponses[q.id] === 'number').length >= NOMBRE_QUESTIONS;
}

export function nombreBonnesReponses(questions: readonly Question[], reponses: Reponses): number {
  return questions.filter((q) => reponses[q.id] === q.bonneIndex).length;
}

/** "{last 4 digits of the epoch milliseconds}", leading zeros kept. */
export function quatreChiffres(maintenant: Date): string {
  return String(maintenant.getTime() % 10000).padStart(4, '0');
}

/** A module certificate's reference, made at the first evaluation. */
export function nouvelleReferenceCertificat(moduleId: string, maintenant: Date): string {
  return `CERT-${APPLICATION.codeProduit}-${moduleId.toUpperCase()}-${quatreChiffres(maintenant)}`;
}

export interface Evaluation {
  questions: readonly Question[];
  reponses: Reponses;
  moduleId: string;
  moduleNom: string;
  apprenant: string;
  maintenant: Date;
}

export interface Notation {
  score: number;
  bonnes: number;
  /** The whole record to write. */
  progression: ProgressionStockee;
  message: string;
}

/** Marks a complete set of answers against the stored record (absent on a first attempt). */
export function noterEvaluation(evaluation: Evaluation, stockee: ProgressionLue | undefined): Notation {
  const { questions, reponses, moduleId, moduleNom, apprenant, maintenant } = evaluation;
  const bonnes = nombreBonnesReponses(questions, reponses);
  const score = POINTS_PAR_BONNE_REPONSE * bonnes;
  const avant = stockee ? lireChamps(stockee) : {};
  const meilleure = Math.max(avant.note ?? 0, score);
  const reussi = meilleure >= SEUIL_REUSSITE;
  const progression: ProgressionStockee = {
    id: idProgression(apprenant, moduleId),
    apprenant_id: apprenant,
    module_id: moduleId,
    etat: reussi ? 'reussi' : 'en_cours',
    note: meilleure,
    reference: avant.reference || nouvelleReferenceCertificat(moduleId, maintenant),
  };
  const jour = aujourdhui(maintenant);
  const dateReussite = avant.dateReussite ?? (reussi ? jour : undefined);
  const dateDelivrance = avant.dateDelivrance ?? (reussi ? jour : undefined);
  if (dateReussite !== undefined) progression.date_reussite = dateReussite;
  if (dateDelivrance !== undefined) progression.date_delivrance = dateDelivrance;
  const message =
    score >= SEUIL_REUSSITE
      ? `Évaluation réussie pour « ${moduleNom} » : ${score}/20 (${bonnes}/5 bonnes réponses). Certificat officiel débloqué !`
      : `Note obtenue : ${score}/20 (${bonnes}/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.`;
  return { score, bonnes, progression, message };
}

import type { DefinitionModule } from '../../app/definitions';
import { lireProgressions, lireTable, soumettreEvaluation } from '../../app/store';
import { noterEvaluation, type Notation, type Reponses } from '../regles/notation';
import { compterFichesFormation, idProgression, progressionApprenant, type ProgressionModule } from '../regles/progression';
import { genererQuestions } from '../regles/questions';

export interface DonneesFormation {
  progression: Map<string, ProgressionModule>;
  /** Training records per module id. */
  fichesFormation: Record<string, number>;
}

/** The learner's progress and the training records of every module, read from this page's database. */
export async function chargerFormation(apprenant: string, modules: readonly DefinitionModule[]): Promise<DonneesFormation> {
  const [brutes, ...tables] = await Promise.all([lireProgressions(), ...modules.map((m) => lireTable(m.table))]);
  const fichesFormation: Record<string, number> = {};
  modules.forEach((m, i) => {
    fichesFormation[m.id] = compterFichesFormation(tables[i]);
  });
  return { progression: progressionApprenant(brutes, apprenant), fichesFormation };
}

/** Marks complete answers against the stored record and writes the result, in one transaction. */
export async function evaluer(module: DefinitionModule, apprenant: string, reponses: Reponses, maintenant = new Date()): Promise<Notation> {
  const evaluation = { questions: genererQuestions(module), reponses, moduleId: module.id, moduleNom: module.nom, apprenant, maintenant };
  let notation: Notation | undefined;
  await soumettreEvaluation(idProgression(apprenant, module.id), (stockee) => {
    notation = noterEvaluation(evaluation, stockee);
    return notation.progression;
  });
  return notation!;
}

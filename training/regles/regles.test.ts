import { describe, expect, it } from 'vitest';
import { MODULES, type DefinitionModule } from '../../app/definitions';
import type { ProgressionLue } from '../../app/store';
import {
  MESSAGE_REPONSES_INCOMPLETES,
  noterEvaluation,
  reponsesCompletes,
  type Evaluation,
  type Reponses,
} from './notation';
import { compterFichesFormation, etatModule, progressionApprenant } from './progression';
import { genererQuestions } from './questions';
import { demandeCertificat, demandeDiplome } from './titres';

const module1 = MODULES[0];
const questions = genererQuestions(module1);
const correctes: Reponses = Object.fromEntries(questions.map((q) => [q.id, q.bonneIndex]));
/** The first n questions right, the others wrong. */
function justes(n: number): Reponses {
  return Object.fromEntries(questions.map((q, i) => [q.id, i < n ? q.bonneIndex : (q.bonneIndex + 1) % 3]));
}
const JOUR = new Date(2026, 2, 9, 10, 0, 0, 0);
function evaluation(reponses: Reponses, maintenant = JOUR): Evaluation {
  return { questions, reponses, moduleId: 'module1', moduleNom: module1.nom, apprenant: 'Awa Ngoma', maintenant };
}

describe('questions', () => {
  it.each(MODULES.map((m) => [m.id, m] as const))('%s: five fixed questions built from its definition', (_, m) => {
    const qs = genererQuestions(m);
    expect(qs.map((q) => q.id)).toEqual(['q1', 'q2', 'q3', 'q4', 'q5']);
    expect(qs.map((q) => q.bonneIndex)).toEqual([0, 1, 1, 0, 1]);
    expect(qs[0].enonce).toBe(`Quel objet métier principal gère le module « ${m.nom} » ?`);
    expect(qs[0].options).toEqual([m.objetCentral, 'Un compte cloud distant', "Un réglage d'imprimante système"]);
    expect(qs[1].options[1]).toBe(m.champs.find((c) => c.obligatoire)!.libelle);
    expect(qs[2].options).toEqual(['Aucun document', m.documents[0].nom, 'Une page web externe']);
  });

  it('falls back to the first field, then "Référence", and to "Document {module} A4"', () => {
    const nu: DefinitionModule = { ...module1, nom: 'Essai', nomCourt: undefined, documents: [], champs: module1.champs.map((c) => ({ ...c, obligatoire: false })) };
    const qs = genererQuestions(nu);
    expect(qs[1].options[1]).toBe(module1.champs[0].libelle);
    expect(qs[2].options[1]).toBe('Document Essai A4');
    expect(genererQuestions({ ...nu, champs: [] })[1].options[1]).toBe('Référence');
  });

  it('carries the fixed texts of the last two questions', () => {
    expect(questions[3].options[0]).toBe("Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles");
    expect(questions[4].options[1]).toBe(
      "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
    );
  });
});

describe('marking', () => {
  it('refuses fewer than five answers', () => {
    const { q5: _, ...quatre } = correctes;
    expect(reponsesCompletes(questions, quatre)).toBe(false);
    expect(reponsesCompletes(questions, correctes)).toBe(true);
    expect(MESSAGE_REPONSES_INCOMPLETES).toBe('Répondez à l\'ensemble des 5 questions avant de valider votre évaluation.');
  });

  it.each([
    [5, 20, 'reussi', 'Évaluation réussie pour « Catalogue matériaux, peinture et outillage » : 20/20 (5/5 bonnes réponses). Certificat officiel débloqué !'],
    [4, 16, 'reussi', 'Évaluation réussie pour « Catalogue matériaux, peinture et outillage » : 16/20 (4/5 bonnes réponses). Certificat officiel débloqué !'],
    [3, 12, 'en_cours', 'Note obtenue : 12/20 (3/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.'],
    [0, 0, 'en_cours', 'Note obtenue : 0/20 (0/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.'],
  ] as const)('a first attempt with %i right answers scores %i', (n, score, etat, message) => {
    const r = noterEvaluation(evaluation(justes(n)), undefined);
    expect(r.score).toBe(score);
    expect(r.message).toBe(message);
    expect(r.progression).toMatchObject({ id: 'Awa Ngoma::module1', apprenant_id: 'Awa Ngoma', module_id: 'module1', etat, note: score });
    expect(r.progression.reference).toMatch(/^CERT-FRL-MODULE1-\d{4}$/);
    if (etat === 'reussi') expect([r.progression.date_reussite, r.progression.date_delivrance]).toEqual(['09/03/2026', '09/03/2026']);
    else expect('date_reussite' in r.progression || 'date_delivrance' in r.progression).toBe(false);
  });

  it('keeps 16, the dates and the reference after a later 8, with the 8 in the message', () => {
    const premier = noterEvaluation(evaluation(justes(4)), undefined).progression;
    const r = noterEvaluation(evaluation(justes(2), new Date(2026, 5, 1)), premier);
    expect(r.progression).toEqual(premier);
    expect(r.message).toBe('Note obtenue : 8/20 (2/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.');
  });

  it('keeps the reference of a failed first attempt and dates a later pass that day', () => {
    const echec = noterEvaluation(evaluation(justes(1), new Date(2026, 0, 1)), undefined).progression;
    const r = noterEvaluation(evaluation(correctes, new Date(2026, 0, 5)), echec).progression;
    expect(r).toMatchObject({ reference: echec.reference, note: 20, etat: 'reussi', date_reussite: '05/01/2026', date_delivrance: '05/01/2026' });
  });

  it.each([
    [1_700_000_000_042, 'CERT-FRL-MODULE1-0042'],
    [1_700_000_009_999, 'CERT-FRL-MODULE1-9999'],
    [1_700_000_000_000, 'CERT-FRL-MODULE1-0000'],
  ])('clock %i gives %s', (ms, reference) => {
    expect(noterEvaluation(evaluation(correctes, new Date(ms)), undefined).progression.reference).toBe(reference);
  });

  it.each<[string, ProgressionLue, number, string | undefined]>([
    ['a text note counts as none', { note: '18', reference: 'R' }, 12, undefined],
    ['NaN counts as none', { note: Number.NaN, reference: 'R' }, 12, undefined],
    ['numeric dates are absent', { note: 16, reference: 'R', date_reussite: 20260101 }, 16, '09/03/2026'],
    ['a kept text date stays', { note: 16, reference: 'R', date_reussite: '01/01/2026' }, 16, '01/01/2026'],
  ])('odd stored record: %s', (_, stockee, note, dateReussite) => {
    const r = noterEvaluation(evaluation(justes(3)), stockee).progression;
    expect(r.note).toBe(note);
    expect(r.date_reussite).toBe(dateReussite);
    expect(r.reference).toBe('R');
  });

  it('makes a new reference when the stored one is not text', () => {
    const r = noterEvaluation(evaluation(justes(3), new Date(1_700_000_000_123)), { note: 4, reference: 7 });
    expect(r.progression.reference).toBe('CERT-FRL-MODULE1-0123');
  });
});

describe('progress load', () => {
  const brutes: ProgressionLue[] = [
    { id: 'Awa::module1', apprenant_id: 'Awa', module_id: 'module1', note: 16, reference: 'R1', date_reussite: '01/02/2026' },
    { id: 'Awa::module2', apprenant_id: 'Awa', module_id: 'module2', note: 'douze', reference: 5, date_delivrance: 3 },
    { id: 'Awa::x', apprenant_id: 'Awa', module_id: 12, note: 20 },
    { id: 'Bob::module1', apprenant_id: 'Bob', module_id: 'module1', note: 20 },
  ];

  it('keeps the learner\'s records with a text module id and checks every field', () => {
    const p = progressionApprenant(brutes, 'Awa');
    expect([...p.keys()]).toEqual(['module1', 'module2']);
    expect(p.get('module1')).toEqual({ note: 16, reference: 'R1', dateReussite: '01/02/2026' });
    expect(p.get('module2')).toEqual({});
    expect([etatModule(p.get('module1')), etatModule(p.get('module2')), etatModule(p.get('module3'))]).toEqual([
      'reussi',
      'a_reprendre',
      'a_commencer',
    ]);
  });

  it('counts training records whoever made them, and only those', () => {
    expect(compterFichesFormation([{ est_formation: true }, { est_formation: false }, {}, { est_formation: 'true' }, { est_formation: true }])).toBe(2);
  });
});

describe('title requests', () => {
  it('a certificate carries the stored mark, dates and reference; absent ones fall back', () => {
    expect(demandeCertificat({ id: 'module1', nom: 'Catalogue' }, { note: 16, reference: 'CERT-FRL-MODULE1-0042', dateReussite: '01/02/2026', dateDelivrance: '01/02/2026' }, JOUR)).toEqual({
      typeTitre: 'certificat',
      moduleNom: 'Catalogue',
      note: 16,
      dateReussite: '01/02/2026',
      dateDelivrance: '01/02/2026',
      reference: 'CERT-FRL-MODULE1-0042',
    });
    expect(demandeCertificat({ id: 'module3', nom: 'Stocks' }, { note: 20 }, JOUR)).toMatchObject({
      reference: 'CERT-FRL-MODULE3',
      dateReussite: '09/03/2026',
      dateDelivrance: '09/03/2026',
    });
  });

  it('a diploma gets a new reference from the clock and today\'s dates', () => {
    expect(demandeDiplome(new Date(1_700_000_000_007))).toMatchObject({ typeTitre: 'diplome', reference: 'DIPL-FRL-0007' });
    expect(demandeDiplome(JOUR)).toMatchObject({ dateReussite: '09/03/2026', dateDelivrance: '09/03/2026' });
  });
});

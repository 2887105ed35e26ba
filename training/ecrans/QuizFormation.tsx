import { useEffect, useRef, type FormEvent } from 'react';
import type { Reponses } from '../regles/notation';
import type { Question } from '../regles/questions';

interface Props {
  moduleId: string;
  moduleNom: string;
  questions: readonly Question[];
  reponses: Reponses;
  enCours: boolean;
  onRepondre: (questionId: string, option: number) => void;
  onAnnuler: () => void;
  onSoumettre: () => void;
}

/** One module's evaluation: a radio group per question; the arrow keys move within a group. */
export function QuizFormation({ moduleId, moduleNom, questions, reponses, enCours, onRepondre, onAnnuler, onSoumettre }: Props) {
  const formulaire = useRef<HTMLFormElement>(null);
  useEffect(() => {
    const f = formulaire.current;
    if (!f) return;
    if (typeof f.scrollIntoView === 'function') f.scrollIntoView({ block: 'start' });
    f.querySelector<HTMLInputElement>('input[type=radio]')?.focus();
  }, [moduleId]);

  function soumettre(e: FormEvent) {
    e.preventDefault();
    onSoumettre();
  }

  return (
    <form ref={formulaire} className="zelvar-card zelvar-quiz" data-testid="quiz-formation" onSubmit={soumettre}>
      <h3>Évaluation vérifiée — {moduleNom} (notée sur 20)</h3>
      {questions.map((q, i) => (
        <fieldset key={q.id} className="zelvar-quiz-question">
          <legend>
            Question {i + 1}/5 — {q.enonce}
          </legend>
          {q.options.map((option, indice) => (
            <label key={indice} className="zelvar-quiz-option">
              <input
                type="radio"
                name={`${moduleId}-${q.id}`}
                value={indice}
                checked={reponses[q.id] === indice}
                onChange={() => onRepondre(q.id, indice)}
              />
              <span>{option}</span>
            </label>
          ))}
        </fieldset>
      ))}
      <div className="zelvar-dialogue-actions">
        <button type="button" className="zelvar-bouton" onClick={onAnnuler}>
          Annuler
        </button>
        <button type="submit" className="zelvar-bouton zelvar-primaire" data-testid="soumettre-quiz-formation" disabled={enCours}>
          Corriger et noter (/20)
        </button>
      </div>
    </form>
  );
}

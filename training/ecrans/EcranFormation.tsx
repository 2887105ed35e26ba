import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { APPLICATION, type DefinitionModule } from '../../app/definitions';
import { Icone } from '../../ui/widgets/Icone';
import { MESSAGE_REPONSES_INCOMPLETES, reponsesCompletes, type Reponses } from '../regles/notation';
import { nombreReussis, type ProgressionModule } from '../regles/progression';
import { genererQuestions, SEUIL_REUSSITE } from '../regles/questions';
import { demandeCertificat, demandeDiplome, type DemandeSansApprenant } from '../regles/titres';
import { chargerFormation, evaluer, type DonneesFormation } from '../services/formation';
import { CarteModuleFormation } from './CarteModuleFormation';
import { DialogueTitre } from './DialogueTitre';
import { QuizFormation } from './QuizFormation';
import '../formation.css';

export interface ProprietesFormation {
  modules: readonly DefinitionModule[];
  /** The signed-in user's full name. */
  apprenant: string;
  /** Turns training mode on and opens the module. */
  entrainer: (moduleId: string) => void;
}

interface Quiz {
  moduleId: string;
  reponses: Reponses;
}

const texteErreur = (e: unknown) => (e instanceof Error ? e.message : String(e));

/** The training course: progress per module, practice, evaluations, certificates and the diploma. */
export function EcranFormation({ modules, apprenant, entrainer }: ProprietesFormation) {
  const [donnees, definirDonnees] = useState<DonneesFormation | null>(null);
  const [message, definirMessage] = useState('');
  const [quiz, definirQuiz] = useState<Quiz | null>(null);
  const [enCours, definirEnCours] = useState(false);
  const [titre, definirTitre] = useState<DemandeSansApprenant | null>(null);
  const soumission = useRef(false);

  const recharger = useCallback(async () => {
    try {
      definirDonnees(await chargerFormation(apprenant, modules));
    } catch (e) {
      definirMessage(texteErreur(e));
    }
  }, [apprenant, modules]);

  useEffect(() => {
    void recharger();
  }, [recharger]);

  const progression = donnees?.progression ?? new Map<string, ProgressionModule>();
  const ids = useMemo(() => modules.map((m) => m.id), [modules]);
  const reussis = nombreReussis(ids, progression);
  const moduleQuiz = quiz ? modules.find((m) => m.id === quiz.moduleId) : undefined;
  const questions = useMemo(() => (moduleQuiz ? genererQuestions(moduleQuiz) : []), [moduleQuiz]);

  async function soumettre() {
    if (!quiz || !moduleQuiz || soumission.current) return;
    if (!reponsesCompletes(questions, quiz.reponses)) {
      definirMessage(MESSAGE_REPONSES_INCOMPLETES);
      return;
    }
    soumission.current = true;
    definirEnCours(true);
    try {
      const notation = await evaluer(moduleQuiz, apprenant, quiz.reponses);
      definirQuiz(null);
      definirMessage(notation.message);
      await recharger();
    } catch (e) {
      definirMessage(texteErreur(e));
    } finally {
      soumission.current = false;
      definirEnCours(false);
    }
  }

  return (
    <section className="zelvar-formation" data-testid="ecran-formation">
      <h2>Formation officielle — {APPLICATION.nom}</h2>
      <p className="zelvar-formation-discret" data-testid="progression-formation">
        Apprenant : <strong>{apprenant}</strong> · Progression : {reussis} module(s) réussi(s) sur {modules.length} (seuil de
        réussite : {SEUIL_REUSSITE}/20).
      </p>
      {message && (
        <div className="zelvar-card zelvar-message" role="status" data-testid="message-formation">
          <span>{message}</span>
          <button type="button" className="zelvar-bouton zelvar-petit" aria-label="Fermer le message" onClick={() => definirMessage('')}>
            Fermer
          </button>
        </div>
      )}
      {quiz && moduleQuiz && (
        <QuizFormation
          moduleId={moduleQuiz.id}
          moduleNom={moduleQuiz.nom}
          questions={questions}
          reponses={quiz.reponses}
          enCours={enCours}
          onRepondre={(questionId, option) => definirQuiz({ ...quiz, reponses: { ...quiz.reponses, [questionId]: option } })}
          onAnnuler={() => definirQuiz(null)}
          onSoumettre={() => void soumettre()}
        />
      )}
      <div className="zelvar-formation-modules">
        {modules.map((m) => (
          <CarteModuleFormation
            key={m.id}
            module={m}
            progression={progression.get(m.id)}
            fichesFormation={donnees ? (donnees.fichesFormation[m.id] ?? 0) : null}
            onEntrainer={() => entrainer(m.id)}
            onEvaluer={() => {
              definirMessage('');
              definirQuiz({ moduleId: m.id, reponses: {} });
            }}
            onCertificat={() => definirTitre(demandeCertificat(m, progression.get(m.id) ?? {}, new Date()))}
          />
        ))}
      </div>
      {donnees && reussis === modules.length && modules.length > 0 && (
        <div className="zelvar-card zelvar-formation-diplome" data-testid="carte-diplome">
          <h3>
            <Icone nom="diplome" /> Diplôme officiel ZELVAR de fin de formation acquis
          </h3>
          <p>Tous les {modules.length} modules ont atteint le seuil de {SEUIL_REUSSITE}/20.</p>
          <button type="button" className="zelvar-bouton zelvar-primaire" data-testid="diplome-formation" onClick={() => definirTitre(demandeDiplome(new Date()))}>
            Ouvrir le diplôme officiel ZELVAR
          </button>
        </div>
      )}
      {titre && <DialogueTitre demande={titre} apprenant={apprenant} onFermer={() => definirTitre(null)} onMessage={definirMessage} />}
    </section>
  );
}

import { useEffect, useRef, useState, type ReactNode } from 'react';
import { lireJournalRecent, TAILLE_JOURNAL_RECENT, verifierJournal, type EntreeJournal } from '../../../app/store';
import { BADGE_HORLOGE_RECULEE, empreinteCourte, entreesReculees, horodatageAffiche, messageVerification } from './reglesJournal';
import './journal.css';

function messageErreur(e: unknown): string {
  return e instanceof Error && e.message ? e.message : String(e);
}

interface Verdict {
  texte: string;
  anomalie: boolean;
}

const COLONNES = ['Horodatage UTC', 'Utilisateur', 'Action', 'Cible', 'Empreinte'] as const;

/**
 * The audit journal: the most recent entries (read once on entry) and the verification of the
 * whole chain, whose result stays shown until the next one.
 */
export function EcranJournal({ actionEntree }: { actionEntree?: (e: EntreeJournal) => ReactNode } = {}) {
  const [entrees, definirEntrees] = useState<EntreeJournal[] | null>(null);
  const [reculees, definirReculees] = useState<Set<string>>(() => new Set());
  const [erreurLecture, definirErreurLecture] = useState('');
  const [verdict, definirVerdict] = useState<Verdict | null>(null);
  const [enCours, definirEnCours] = useState(false);
  const monte = useRef(true);

  useEffect(() => {
    monte.current = true;
    // One entry more than shown: the oldest row is compared with the entry before it.
    lireJournalRecent(TAILLE_JOURNAL_RECENT + 1).then(
      (lues) => {
        if (!monte.current) return;
        const montrees = lues.slice(0, TAILLE_JOURNAL_RECENT);
        definirReculees(entreesReculees(montrees, lues[TAILLE_JOURNAL_RECENT]));
        definirEntrees(montrees);
      },
      (e: unknown) => monte.current && definirErreurLecture(`Lecture du journal impossible : ${messageErreur(e)}`),
    );
    return () => {
      monte.current = false;
    };
  }, []);

  const verifier = async () => {
    definirEnCours(true);
    let suivant: Verdict;
    try {
      const resultat = await verifierJournal();
      suivant = { texte: messageVerification(resultat), anomalie: !resultat.intact };
    } catch (e) {
      suivant = { texte: `Vérification impossible : ${messageErreur(e)}`, anomalie: true };
    }
    if (!monte.current) return;
    definirVerdict(suivant);
    definirEnCours(false);
  };

  return (
    <section className="zelvar-journal" data-testid="ecran-journal">
      <div className="zelvar-journal-tete">
        <h2 className="zelvar-journal-titre">
          Journal d&apos;audit chaîné <span className="zelvar-insecable">(SHA-256)</span>
        </h2>
        <button
          type="button"
          className="zelvar-bouton zelvar-primaire"
          data-testid="btn-verifier-journal"
          onClick={() => void verifier()}
          disabled={enCours}
          aria-busy={enCours}
        >
          {enCours ? 'Vérification en cours…' : "Vérifier l'intégrité SHA-256"}
        </button>
      </div>
      {verdict && (
        <div
          className={`zelvar-ligne-message ${verdict.anomalie ? 'zelvar-alerte' : 'zelvar-succes'}`}
          data-testid="resultat-journal"
          role="status"
        >
          {verdict.texte}
        </div>
      )}
      {erreurLecture && (
        <p className="zelvar-journal-erreur" role="alert">
          {erreurLecture}
        </p>
      )}
      <div className="zelvar-card zelvar-journal-cadre">
        <table className="zelvar-journal-table" data-testid="table-journal">
          <thead>
            <tr>
              {COLONNES.map((c) => (
                <th key={c} scope="col">
                  {c}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {entrees?.map((e) => (
              <tr key={e.id}>
                <td data-libelle={COLONNES[0]}>
                  {/* One cell of the phone's card layout: the time and its mark together. */}
                  <span>
                    {horodatageAffiche(e.horodatage)}
                    {reculees.has(e.id) && (
                      <span className="zelvar-badge-horloge" data-testid="badge-horloge-reculee" title="Cette entrée est datée avant la précédente : l'horloge de l'ordinateur a reculé.">
                        {BADGE_HORLOGE_RECULEE}
                      </span>
                    )}
                  </span>
                </td>
                <td data-libelle={COLONNES[1]}>{e.utilisateur}</td>
                <td data-libelle={COLONNES[2]}>{e.action}</td>
                <td data-libelle={COLONNES[3]} className="zelvar-journal-cible">
                  {e.cible}
                  {actionEntree?.(e)}
                </td>
                <td data-libelle={COLONNES[4]} className="zelvar-journal-empreinte" title={e.hash_courant}>
                  {empreinteCourte(e.hash_courant)}
                </td>
              </tr>
            ))}
            {entrees?.length === 0 && (
              <tr>
                <td colSpan={COLONNES.length} className="zelvar-journal-vide">
                  Aucune entrée dans le journal.
                </td>
              </tr>
            )}
            {entrees === null && !erreurLecture && (
              <tr>
                <td colSpan={COLONNES.length} className="zelvar-journal-vide">
                  Chargement du journal…
                </td>
              </tr>
            )}
          </tbody>
        </table>
      </div>
    </section>
  );
}

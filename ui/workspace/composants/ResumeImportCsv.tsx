import { useState } from 'react';
import type { ChoixCodes } from '../csv/import';
import type { DecisionImport, ResumeImport } from '../services/csv';
import { Dialogue } from '../../widgets/Dialogue';

/**
 * What a CSV import is about to write, before it writes anything: the number of lines, each
 * anomaly with its line and column, and what to do with them. Closing it any other way than by an
 * import button cancels; the import then gives the focus back to what opened it.
 */
export function ResumeImportCsv({
  resume,
  onDecider,
}: {
  resume: ResumeImport;
  onDecider: (decision: DecisionImport | null) => void;
}) {
  const [choix, setChoix] = useState<ChoixCodes>('creer');
  const restantes = resume.nbAnomalies - resume.anomalies.length;
  const annuler = () => onDecider(null);
  return (
    // Escape and the back actions reach it through the shell's back stack: they cancel.
    <Dialogue titre="Résumé de l'import CSV" testId="resume-import-csv" onFermer={annuler} largeurMax={640}>
      <h2 className="zelvar-dialogue-titre">Résumé de l'import CSV</h2>
      <p data-testid="resume-import-lignes">
        {resume.lignes} ligne(s) à importer (encodage lu : {resume.encodage}).
        {resume.nbAnomalies > 0 && ` ${resume.nbAnomalies} anomalie(s) :`}
      </p>
      {resume.nbAnomalies > 0 && (
        <ul className="zelvar-resume-anomalies" data-testid="resume-import-anomalies" tabIndex={0} aria-label="Anomalies du fichier">
          {resume.anomalies.map((a, i) => (
            <li key={i}>{a.texte}</li>
          ))}
          {restantes > 0 && <li>… et {restantes} autre(s) anomalie(s).</li>}
        </ul>
      )}
      {resume.lignesCodeExistant > 0 && (
        <fieldset className="zelvar-resume-choix">
          <legend>{resume.lignesCodeExistant} ligne(s) portent un code qui existe déjà :</legend>
          <label>
            <input type="radio" name="choix-codes" data-testid="choix-creer-fiches" data-focus-initial checked={choix === 'creer'} onChange={() => setChoix('creer')} />
            Créer de nouvelles fiches
          </label>
          <label>
            <input type="radio" name="choix-codes" data-testid="choix-mettre-a-jour" checked={choix === 'mettre_a_jour'} onChange={() => setChoix('mettre_a_jour')} />
            Mettre à jour les fiches existantes
          </label>
        </fieldset>
      )}
      <div className="zelvar-dialogue-actions">
        {/* The safe choice takes the focus when there is no choice of codes to make. */}
        <button type="button" className="zelvar-bouton" data-testid="btn-annuler-import" data-focus-initial={resume.lignesCodeExistant > 0 ? undefined : true} onClick={annuler}>
          Annuler
        </button>
        <button type="button" className="zelvar-bouton" data-testid="btn-importer-sans-anomalie" onClick={() => onDecider({ tout: false, choix })}>
          Importer sans les lignes en anomalie
        </button>
        <button type="button" className="zelvar-bouton zelvar-primaire" data-testid="btn-confirmer-import" onClick={() => onDecider({ tout: true, choix })}>
          Importer tout
        </button>
      </div>
    </Dialogue>
  );
}

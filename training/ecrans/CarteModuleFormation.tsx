import type { DefinitionModule } from '../../app/definitions';
import { formaterNombre } from '../../app/format';
import { Icone } from '../../ui/widgets/Icone';
import { estReussi, etatModule, LIBELLES_ETAT, type ProgressionModule } from '../regles/progression';

interface Props {
  module: DefinitionModule;
  progression: ProgressionModule | undefined;
  /** Training records of the module; null while they are being counted. */
  fichesFormation: number | null;
  onEntrainer: () => void;
  onEvaluer: () => void;
  onCertificat: () => void;
}

/** One module of the course: progress, practice, evaluation and, once passed, its certificate. */
export function CarteModuleFormation({ module, progression, fichesFormation, onEntrainer, onEvaluer, onCertificat }: Props) {
  const etat = etatModule(progression);
  const note = progression?.note;
  return (
    <article className="zelvar-card zelvar-formation-module" data-testid={`carte-formation-${module.id}`}>
      <div className="zelvar-formation-module-tete">
        <h3>
          <Icone nom={module.icone} /> {module.nom}
        </h3>
        <span className={`zelvar-badge-formation zelvar-badge-${etat}`} data-testid={`etat-formation-${module.id}`}>
          {LIBELLES_ETAT[etat]}
        </span>
      </div>
      <p className="zelvar-formation-discret">
        Exercice guidé sur « {module.objetCentral} » · Fiches d'entraînement créées :{' '}
        <span data-testid={`fiches-formation-${module.id}`}>{fichesFormation === null ? '…' : formaterNombre(fichesFormation)}</span> ·{' '}
        {note === undefined ? 'Note : À évaluer' : `Note : ${note}/20`}
      </p>
      <div className="zelvar-formation-actions">
        <button type="button" className="zelvar-bouton zelvar-primaire" data-testid={`entrainer-${module.id}`} onClick={onEntrainer}>
          <Icone nom="formation" />
          <span>S'entraîner en mode formation</span>
        </button>
        <button type="button" className="zelvar-bouton" data-testid={`evaluer-${module.id}`} onClick={onEvaluer}>
          Passer l'évaluation (/20)
        </button>
        {estReussi(progression) && (
          <button type="button" className="zelvar-bouton" data-testid={`certificat-${module.id}`} onClick={onCertificat}>
            <Icone nom="certificat" />
            <span>Certificat officiel</span>
          </button>
        )}
      </div>
    </article>
  );
}

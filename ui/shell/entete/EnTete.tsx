import { APPLICATION } from '../../../app/definitions';
import { LogoApplication } from '../chrome/LogoApplication';
import { Pictogramme } from '../chrome/Pictogramme';

export interface ProprietesEnTete {
  /** Identifier of the signed-in account; the lock button appears only with it. */
  identifiant?: string;
  surVerrouiller?: () => void;
}

/** The header over the set-up and lock screens (logo and name), with the lock button once signed in. */
export function EnTete({ identifiant, surVerrouiller }: ProprietesEnTete) {
  return (
    <header className="zelvar-entete">
      <LogoApplication taille={32} testId="logo-app-hdr" />
      <h1 className="zelvar-titre-entete" data-testid="titre-app-header">
        {APPLICATION.nom}
      </h1>
      {identifiant !== undefined && surVerrouiller && (
        <div className="zelvar-entete-droite">
          <button
            type="button"
            className="zelvar-bouton-entete"
            data-testid="bouton-verrouiller"
            aria-label="Verrouiller la session"
            title={`Verrouiller (${identifiant})`}
            onClick={surVerrouiller}
          >
            <Pictogramme nom="cadenas" />
          </button>
        </div>
      )}
    </header>
  );
}

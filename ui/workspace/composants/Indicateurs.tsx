import { formaterMontant, formaterNombre } from '../../../app/format';

interface ProprietesIndicateurs {
  indicateurs: { libelle: string; valeur: number; estMontant: boolean }[];
  devise: string;
  /** Examples are shown beside real records but left out of the figures. */
  exemplesExclus: boolean;
}

/**
 * The indicator cards. On a phone the row scrolls sideways, so it is a named region that takes
 * the keyboard's focus (arrow keys scroll it).
 */
export function Indicateurs({ indicateurs, devise, exemplesExclus }: ProprietesIndicateurs) {
  return (
    <div className="zelvar-indicateurs" data-testid="indicateurs" role="region" aria-label="Indicateurs" tabIndex={0}>
      {indicateurs.map((i) => (
        <div key={i.libelle} className="zelvar-card zelvar-indicateur" data-testid="carte-indicateur">
          <div className="zelvar-indicateur-libelle">{i.libelle}</div>
          <div className="zelvar-indicateur-valeur">{i.estMontant ? formaterMontant(i.valeur, devise) : formaterNombre(i.valeur)}</div>
          {exemplesExclus && (
            <div className="zelvar-indicateur-note" data-testid="indicateur-exemples-exclus">
              Exemples exclus
            </div>
          )}
        </div>
      ))}
    </div>
  );
}

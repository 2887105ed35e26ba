import { formaterMontant, formaterNombre } from '../../../app/format';

export function Indicateurs({ indicateurs, devise }: { indicateurs: { libelle: string; valeur: number; estMontant: boolean }[]; devise: string }) {
  return (
    <div className="zelvar-indicateurs" data-testid="indicateurs">
      {indicateurs.map((i) => (
        <div key={i.libelle} className="zelvar-card zelvar-indicateur" data-testid="carte-indicateur">
          <div className="zelvar-indicateur-libelle">{i.libelle}</div>
          <div className="zelvar-indicateur-valeur">{i.estMontant ? formaterMontant(i.valeur, devise) : formaterNombre(i.valeur)}</div>
        </div>
      ))}
    </div>
  );
}

import { useRef } from 'react';
import { Icone } from '../../input';
import { champDe, type Fiche, type ModuleEspace, type SensTri } from '../types';
import { nomSelection, ValeurCellule } from './cellules';
import { HAUTEUR_LIGNE, useFenetrage } from './useFenetrage';

export interface ProprietesTable {
  module: ModuleEspace;
  fiches: readonly Fiche[];
  devise: string;
  tri: { colonne: string | null; sens: SensTri };
  selection: ReadonlySet<string>;
  toutCoche: boolean;
  peutEcrire: boolean;
  onTrier: (cle: string) => void;
  onBasculerTout: () => void;
  onBasculer: (id: string) => void;
  onOuvrir: (fiche: Fiche) => void;
  onModifier: (fiche: Fiche) => void;
}

/** The sort state of a column as assistive technology reads it from its header. */
export function sensAria(tri: ProprietesTable['tri'], cle: string): 'ascending' | 'descending' | undefined {
  if (tri.colonne !== cle) return undefined;
  return tri.sens === 'asc' ? 'ascending' : 'descending';
}

/** The wide table: checkbox, the first six list columns, actions. No totals row. */
export function TableLarge(p: ProprietesTable) {
  const colonnes = p.module.colonnes.slice(0, 6);
  const corps = useRef<HTMLTableSectionElement>(null);
  const { debut, fin } = useFenetrage(p.fiches.length, corps);
  const visibles = p.fiches.slice(debut, fin);
  return (
    <table className="zelvar-table zelvar-table-large" data-testid="table-large">
      <thead>
        <tr>
          <th className="zelvar-col-case">
            <input type="checkbox" aria-label="Tout sélectionner" checked={p.toutCoche} onChange={p.onBasculerTout} />
          </th>
          {colonnes.map((cle) => (
            <th
              key={cle}
              title="Cliquer pour trier (double-clic pour aligner)"
              aria-sort={sensAria(p.tri, cle)}
              data-testid={`entete-${cle}`}
            >
              <button type="button" className="zelvar-tri" onClick={() => p.onTrier(cle)}>
                {champDe(p.module, cle)?.libelle ?? cle}
                {p.tri.colonne === cle ? (p.tri.sens === 'asc' ? ' [A-Z]' : ' [Z-A]') : ''}
              </button>
            </th>
          ))}
          <th className="zelvar-col-actions">Actions</th>
        </tr>
      </thead>
      <tbody ref={corps}>
        {debut > 0 && <tr aria-hidden="true" style={{ height: debut * HAUTEUR_LIGNE }} />}
        {visibles.map((f) => {
          const id = String(f.id);
          return (
            <tr key={id} className="zelvar-ligne" data-testid="ligne-fiche">
              <td className="zelvar-col-case">
                <input
                  type="checkbox"
                  aria-label={nomSelection(f, colonnes[0])}
                  checked={p.selection.has(id)}
                  onChange={() => p.onBasculer(id)}
                />
              </td>
              {colonnes.map((cle, i) => (
                <td key={cle}>
                  {i === 0 && f.est_exemple === true && <span className="zelvar-badge-exemple">EXEMPLE</span>}
                  <ValeurCellule fiche={f} champ={champDe(p.module, cle)} devise={p.devise} />
                </td>
              ))}
              <td className="zelvar-col-actions">
                <button type="button" className="zelvar-bouton zelvar-petit" onClick={() => p.onOuvrir(f)}>
                  Ouvrir
                </button>
                {p.peutEcrire && (
                  <button type="button" className="zelvar-bouton zelvar-petit" aria-label="Modifier" title="Modifier" onClick={() => p.onModifier(f)}>
                    <Icone nom="crayon" taille={16} />
                  </button>
                )}
              </td>
            </tr>
          );
        })}
        {fin < p.fiches.length && <tr aria-hidden="true" style={{ height: (p.fiches.length - fin) * HAUTEUR_LIGNE }} />}
      </tbody>
    </table>
  );
}

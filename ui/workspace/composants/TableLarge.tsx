import { useRef, type CSSProperties } from 'react';
import { LIGNE_ENTETE, PADDING_CSS, type CibleAlignement, type DispositionResolue } from '../../../documents';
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
  /** Table layout preferences and the alignment mode (absent: the table's own styles). */
  alignement?: AlignementTable;
}

export interface AlignementTable {
  actif: boolean;
  cible: CibleAlignement | null;
  resoudre: (ligne: string, cle: string) => DispositionResolue;
  /** A click in alignment mode chooses the target; a double click also turns the mode on. */
  onCible: (cible: CibleAlignement, activer: boolean) => void;
}

function styleResolu(d: DispositionResolue): CSSProperties {
  return { textAlign: d.h, verticalAlign: d.v, padding: PADDING_CSS[d.pad] };
}

/** The wide table: checkbox, the first six list columns, actions. No totals row. */
export function TableLarge(p: ProprietesTable) {
  const colonnes = p.module.colonnes.slice(0, 6);
  const corps = useRef<HTMLTableSectionElement>(null);
  const { debut, fin } = useFenetrage(p.fiches.length, corps);
  const visibles = p.fiches.slice(debut, fin);
  const a = p.alignement;
  const libelle = (cle: string) => champDe(p.module, cle)?.libelle ?? cle;
  const estCible = (ligne: string, cle: string) => a?.actif && a.cible?.ligne === ligne && a.cible.colonne === cle;
  const cibler = (ligne: string, cle: string, numero: number) => ({
    onClick: a?.actif ? () => a.onCible({ ligne, colonne: cle, entete: ligne === LIGNE_ENTETE, libelle: libelle(cle), numero }, false) : undefined,
    onDoubleClick: a ? () => a.onCible({ ligne, colonne: cle, entete: ligne === LIGNE_ENTETE, libelle: libelle(cle), numero }, true) : undefined,
    className: estCible(ligne, cle) ? 'zelvar-cible-alignement' : undefined,
    style: a ? styleResolu(a.resoudre(ligne, cle)) : undefined,
  });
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
              aria-sort={p.tri.colonne === cle ? (p.tri.sens === 'asc' ? 'ascending' : 'descending') : undefined}
              data-testid={`entete-${cle}`}
              {...(a ? cibler(LIGNE_ENTETE, cle, 0) : {})}
              onClick={a?.actif ? cibler(LIGNE_ENTETE, cle, 0).onClick : () => p.onTrier(cle)}
            >
              {champDe(p.module, cle)?.libelle ?? cle}
              {p.tri.colonne === cle ? (p.tri.sens === 'asc' ? ' [A-Z]' : ' [Z-A]') : ''}
            </th>
          ))}
          <th className="zelvar-col-actions">Actions</th>
        </tr>
      </thead>
      <tbody ref={corps}>
        {debut > 0 && <tr aria-hidden="true" style={{ height: debut * HAUTEUR_LIGNE }} />}
        {visibles.map((f, k) => {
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
                <td key={cle} data-colonne={cle} {...(a ? cibler(id, cle, debut + k + 1) : {})}>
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

import { useMemo, useRef, type CSSProperties } from 'react';
import { LIGNE_ENTETE, PADDING_CSS, type CibleAlignement, type DispositionResolue } from '../../../documents';
import { estArgentAffichage } from '../../../app/format';
import { Icone } from '../../widgets/Icone';
import { largeurMinimale, largeursColonnes } from '../regles/largeurs';
import { marqueLigne } from '../regles/marques';
import { champDe, type Fiche, type ModuleEspace, type SensTri } from '../types';
import { BadgeMarque, ColonnesTable, mesurerColonne, nomSelection, texteCellule, ValeurCellule } from './cellules';
import { HAUTEUR_LIGNE, useFenetrage } from './useFenetrage';
import { usePlaceTable } from './usePlaceTable';

/** Widths of the checkbox and actions columns of the wide table, in pixels. */
const CASE_LARGE = 40;
const ACTIONS_LARGES = 130;
/** The actions as two icons, when the columns' minimums do not fit beside their full width. */
const ACTIONS_ETROITES = 86;
const BADGE_EXEMPLE = 'EXEMPLE';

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

/** The sort state of a column as assistive technology reads it from its header. */
export function sensAria(tri: ProprietesTable['tri'], cle: string): 'ascending' | 'descending' | undefined {
  if (tri.colonne !== cle) return undefined;
  return tri.sens === 'asc' ? 'ascending' : 'descending';
}

/** The wide table: checkbox, the first six list columns, actions. No totals row. */
export function TableLarge(p: ProprietesTable) {
  const colonnes = p.module.colonnes.slice(0, 6);
  const champs = colonnes.map((cle) => champDe(p.module, cle));
  const table = useRef<HTMLTableElement>(null);
  const place = usePlaceTable(table);
  // Sized from the content: amounts and codes to their values, long texts share the rest. The first
  // column is the record's key, an example's cell starting with its badge.
  const mesures = useMemo(
    () =>
      p.module.colonnes.slice(0, 6).map((cle, i) => {
        const champ = champDe(p.module, cle);
        const argent = champ !== undefined && estArgentAffichage(champ);
        return mesurerColonne(p.fiches, champ, champ?.libelle ?? cle, p.devise, argent, i === 0 ? BADGE_EXEMPLE : undefined, i === 0 ? (f) => marqueLigne(p.module, f) : undefined);
      }),
    [p.fiches, p.module, p.devise],
  );
  const { largeurs, actionsEtroites, deborde } = useMemo(() => {
    const regle = (actions: number) => ({
      disponible: Math.max(0, place.largeur - CASE_LARGE - actions),
      caractere: place.caractere,
      marge: place.marge || 14,
      deviseALaLigne: true,
      motsEntiers: true,
    });
    const etroites = place.largeur > 0 && largeurMinimale(mesures, regle(ACTIONS_LARGES)) > regle(ACTIONS_LARGES).disponible;
    const finale = regle(etroites ? ACTIONS_ETROITES : ACTIONS_LARGES);
    const calculees = largeursColonnes(mesures, finale);
    const deborde = place.largeur > 0 && calculees.reduce((t, l) => t + l, 0) > finale.disponible;
    return { largeurs: calculees, actionsEtroites: etroites, deborde };
  }, [mesures, place]);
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
    <table ref={table} className={`zelvar-table zelvar-table-large${deborde ? ' zelvar-table-deborde' : ''}`} data-testid="table-large">
      <ColonnesTable cles={colonnes} largeurs={largeurs} largeurActions={actionsEtroites ? ACTIONS_ETROITES : undefined} />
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
              {...(a ? cibler(LIGNE_ENTETE, cle, 0) : {})}
              onClick={a?.actif ? cibler(LIGNE_ENTETE, cle, 0).onClick : undefined}
            >
              {/* In alignment mode a click on the header chooses it as the target instead of sorting. */}
              <button type="button" className="zelvar-tri" onClick={a?.actif ? undefined : () => p.onTrier(cle)}>
                {champDe(p.module, cle)?.libelle ?? cle}
                {p.tri.colonne === cle && (
                  <>
                    {' '}
                    <span className="zelvar-nowrap">{p.tri.sens === 'asc' ? '[A-Z]' : '[Z-A]'}</span>
                  </>
                )}
              </button>
            </th>
          ))}
          <th className="zelvar-col-actions">Actions</th>
        </tr>
      </thead>
      <tbody ref={corps}>
        {debut > 0 && <tr aria-hidden="true" style={{ height: debut * HAUTEUR_LIGNE }} />}
        {visibles.map((f, k) => {
          const id = String(f.id);
          const marque = marqueLigne(p.module, f);
          return (
            <tr key={id} className={marque ? `zelvar-ligne zelvar-ligne-${marque.genre}` : 'zelvar-ligne'} data-testid="ligne-fiche" data-id={id} data-marque={marque?.genre}>
              <td className="zelvar-col-case">
                <input
                  type="checkbox"
                  aria-label={nomSelection(f, colonnes[0])}
                  checked={p.selection.has(id)}
                  onChange={() => p.onBasculer(id)}
                />
              </td>
              {colonnes.map((cle, i) => (
                // The whole text on hover; the cell shows two lines of it at most.
                <td
                  key={cle}
                  data-colonne={cle}
                  title={texteCellule(f, champs[i], p.devise, champs[i] !== undefined && estArgentAffichage(champs[i]!))}
                  {...(a ? cibler(id, cle, debut + k + 1) : {})}
                >
                  <div className={mesures[i]?.chiffre ? 'zelvar-cellule-texte zelvar-cellule-chiffre' : 'zelvar-cellule-texte'}>
                    {i === 0 && f.est_exemple === true && <span className="zelvar-badge-exemple">{BADGE_EXEMPLE}</span>}
                    <ValeurCellule fiche={f} champ={champs[i]} devise={p.devise} />
                    {i === 0 && <BadgeMarque marque={marque} />}
                  </div>
                </td>
              ))}
              <td className="zelvar-col-actions">
                {actionsEtroites ? (
                  <button type="button" className="zelvar-bouton zelvar-petit" aria-label="Ouvrir" title="Ouvrir" onClick={() => p.onOuvrir(f)}>
                    <Icone nom="apercu" taille={16} />
                  </button>
                ) : (
                  <button type="button" className="zelvar-bouton zelvar-petit" onClick={() => p.onOuvrir(f)}>
                    Ouvrir
                  </button>
                )}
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

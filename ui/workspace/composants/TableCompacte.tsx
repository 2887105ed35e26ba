import { useMemo, useRef } from 'react';
import { BadgeStatut } from '../../input';
import { estArgentCompact, formaterMontant, texteValeur } from '../../../app/format';
import { colonneArgentCompacte, colonnesCompactes, enteteCourt } from '../regles/colonnesCompactes';
import { largeursColonnes } from '../regles/largeurs';
import { totauxCompacts } from '../regles/totaux';
import { marqueLigne } from '../regles/marques';
import { champDe, type ChampModule, type Fiche } from '../types';
import { BadgeMarque, ColonnesTable, estNegatif, mesurerColonne, nomSelection } from './cellules';
import { sensAria, type ProprietesTable } from './TableLarge';
import { HAUTEUR_LIGNE, useFenetrage } from './useFenetrage';
import { usePlaceTable } from './usePlaceTable';

/** Widths of the checkbox and action-sheet columns of the phone table, in pixels. */
const COLONNES_FIXES_COMPACTE = 36 + 44;

function alignement(champ: ChampModule | undefined): 'right' | 'center' | 'left' {
  if (!champ) return 'left';
  if (estArgentCompact(champ) || champ.type === 'entier' || champ.type === 'decimal') return 'right';
  if (champ.type === 'statut' || champ.type === 'date') return 'center';
  return 'left';
}

function CelluleCompacte({ fiche, champ, argent, devise }: { fiche: Fiche; champ: ChampModule | undefined; argent: boolean; devise: string }) {
  const v = champ ? fiche[champ.cle] : undefined;
  if (champ?.type === 'statut' && texteValeur(v) !== '') return <BadgeStatut statut={texteValeur(v)} />;
  if (argent) return <span className="zelvar-nowrap">{formaterMontant(v, devise)}</span>;
  if (estNegatif(champ, v)) return <span className="zelvar-negatif">{texteValeur(v)}</span>;
  return <>{texteValeur(v)}</>;
}

/** The phone table: three chosen columns, short headers, totals, and a "⋮" action sheet per row. */
export function TableCompacte(p: ProprietesTable & { cibleActions: Fiche | null; onActions: (fiche: Fiche | null) => void }) {
  const colonnes = useMemo(() => colonnesCompactes(p.module), [p.module]);
  const totaux = useMemo(() => totauxCompacts(p.fiches, p.module, colonnes), [p.fiches, p.module, colonnes]);
  // Amounts take the width of the longest one (total included); the texts share the rest.
  const table = useRef<HTMLTableElement>(null);
  const place = usePlaceTable(table);
  const largeurs = useMemo(
    () =>
      largeursColonnes(
        colonnes.map((cle, i) => {
          const champ = champDe(p.module, cle);
          const argent = colonneArgentCompacte(p.module, cle);
          const mesure = mesurerColonne(p.fiches, champ, enteteCourt(champ?.libelle ?? cle), p.devise, argent, i === 0 ? 'EX' : undefined);
          const pied = i === 0 ? `Total (${p.fiches.length})` : totaux?.has(cle) ? formaterMontant(totaux.get(cle), p.devise) : '';
          return { ...mesure, valeurs: [...mesure.valeurs, pied] };
        }),
        { disponible: Math.max(0, place.largeur - COLONNES_FIXES_COMPACTE), caractere: place.caractere, marge: 8, partagerTextes: true },
      ),
    [p.fiches, p.module, p.devise, colonnes, totaux, place],
  );
  const corps = useRef<HTMLTableSectionElement>(null);
  const { debut, fin } = useFenetrage(p.fiches.length, corps);
  return (
    <table ref={table} className="zelvar-table zelvar-table-compacte" data-testid="table-compacte">
      <ColonnesTable cles={colonnes} largeurs={largeurs} />
      <thead>
        <tr>
          <th className="zelvar-col-case">
            <input type="checkbox" aria-label="Tout sélectionner" checked={p.toutCoche} onChange={p.onBasculerTout} />
          </th>
          {colonnes.map((cle) => {
            const champ = champDe(p.module, cle);
            return (
              <th key={cle} style={{ textAlign: alignement(champ) }} data-testid={`entete-${cle}`}
                title={champ?.libelle ?? cle} aria-sort={sensAria(p.tri, cle)}>
                <button type="button" className="zelvar-tri" onClick={() => p.onTrier(cle)}>
                  {enteteCourt(champ?.libelle ?? cle)}
                  {p.tri.colonne === cle ? (p.tri.sens === 'asc' ? ' ▲' : ' ▼') : ''}
                </button>
              </th>
            );
          })}
          <th className="zelvar-col-actions" aria-label="Actions">⋮</th>
        </tr>
      </thead>
      <tbody ref={corps}>
        {debut > 0 && <tr aria-hidden="true" style={{ height: debut * HAUTEUR_LIGNE }} />}
        {p.fiches.slice(debut, fin).map((f) => {
          const id = String(f.id);
          const marque = marqueLigne(p.module, f);
          return (
            <tr key={id} className={marque ? `zelvar-ligne zelvar-ligne-${marque.genre}` : 'zelvar-ligne'} data-testid="ligne-fiche" data-id={id} data-marque={marque?.genre}>
              <td className="zelvar-col-case">
                <input type="checkbox" aria-label={nomSelection(f, colonnes[0])} checked={p.selection.has(id)} onChange={() => p.onBasculer(id)} />
              </td>
              {colonnes.map((cle, i) => {
                const champ = champDe(p.module, cle);
                return (
                  <td key={cle} style={{ textAlign: alignement(champ) }} className="zelvar-cellule-compacte"
                    title={texteValeur(f[cle])} onClick={() => p.onOuvrir(f)}>
                    <div className="zelvar-cellule-texte">
                      {i === 0 && f.est_exemple === true && <span className="zelvar-badge-exemple">EX</span>}
                      <CelluleCompacte fiche={f} champ={champ} argent={colonneArgentCompacte(p.module, cle)} devise={p.devise} />
                      {i === 0 && <BadgeMarque marque={marque} />}
                    </div>
                  </td>
                );
              })}
              <td className="zelvar-col-actions">
                <button type="button" className="zelvar-bouton zelvar-petit" aria-label="Actions"
                  aria-expanded={p.cibleActions?.id === f.id}
                  onClick={() => p.onActions(p.cibleActions?.id === f.id ? null : f)}>
                  ⋮
                </button>
              </td>
            </tr>
          );
        })}
        {fin < p.fiches.length && <tr aria-hidden="true" style={{ height: (p.fiches.length - fin) * HAUTEUR_LIGNE }} />}
      </tbody>
      {totaux && (
        <tfoot>
          <tr className="zelvar-ligne-total" data-testid="ligne-total">
            <td />
            {colonnes.map((cle, i) => (
              <td key={cle} style={{ textAlign: i === 0 ? 'left' : alignement(champDe(p.module, cle)) }}>
                {i === 0 ? `Total (${p.fiches.length})` : totaux.has(cle) ? formaterMontant(totaux.get(cle), p.devise) : ''}
              </td>
            ))}
            <td />
          </tr>
        </tfoot>
      )}
    </table>
  );
}

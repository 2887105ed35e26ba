import type { ReactNode } from 'react';
import { FILTRE_TOUS } from '../regles/recherche';
import type { ChampModule, Fiche } from '../types';

/** Search box, status filter and "+" button. */
export function BarreListe({
  nom,
  objetCentral,
  recherche,
  filtreStatut,
  statut,
  peutEcrire,
  onRecherche,
  onValiderRecherche,
  onFiltre,
  onAjouter,
  actions,
}: {
  nom: string;
  objetCentral: string;
  recherche: string;
  filtreStatut: string;
  statut: ChampModule | undefined;
  peutEcrire: boolean;
  onRecherche: (t: string) => void;
  /** Enter in the search box: what a barcode scanner sends after a code. */
  onValiderRecherche?: (t: string) => void;
  onFiltre: (f: string) => void;
  onAjouter: () => void;
  /** Further entry buttons, beside the add button. */
  actions?: ReactNode;
}) {
  return (
    <div className="zelvar-barre-liste">
      <input
        type="search"
        className="zelvar-recherche"
        placeholder="Rechercher…"
        aria-label={`Rechercher dans ${nom}`}
        value={recherche}
        onChange={(e) => onRecherche(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && onValiderRecherche) {
            e.preventDefault();
            onValiderRecherche(e.currentTarget.value);
          }
        }}
      />
      {statut?.options && statut.options.length > 0 && (
        <select aria-label="Filtrer par statut" value={filtreStatut} onChange={(e) => onFiltre(e.target.value)}>
          <option value={FILTRE_TOUS}>Tous</option>
          {statut.options.map((o) => (
            <option key={o} value={o}>
              {o}
            </option>
          ))}
        </select>
      )}
      {peutEcrire && (
        <button type="button" className="zelvar-bouton zelvar-primaire zelvar-carre" aria-label={`Ajouter ${objetCentral}`} onClick={onAjouter}>
          +
        </button>
      )}
      {peutEcrire && actions}
    </div>
  );
}

/** What the list area shows: loading, empty module, no match, or the table. */
export function ZoneListe({
  chargement,
  fiches,
  affichees,
  nom,
  peutEcrire,
  onCreer,
  onEffacerFiltres,
  children,
}: {
  chargement: boolean;
  fiches: readonly Fiche[];
  affichees: readonly Fiche[];
  nom: string;
  peutEcrire: boolean;
  onCreer: () => void;
  onEffacerFiltres: () => void;
  children: ReactNode;
}) {
  if (chargement && fiches.length === 0) return <div className="zelvar-card" data-testid="etat-liste">Chargement des données locales...</div>;
  if (fiches.length === 0)
    return (
      <div className="zelvar-card" data-testid="etat-liste">
        <p>Aucun élément enregistré dans {nom}.</p>
        {peutEcrire && (
          <button type="button" className="zelvar-bouton zelvar-primaire" onClick={onCreer}>
            Créer le premier élément
          </button>
        )}
      </div>
    );
  if (affichees.length === 0)
    return (
      <div className="zelvar-card" data-testid="etat-liste">
        <p>Aucun résultat ne correspond à votre recherche ou à vos filtres.</p>
        <button type="button" className="zelvar-bouton" onClick={onEffacerFiltres}>
          Effacer les filtres
        </button>
      </div>
    );
  return <>{children}</>;
}

import { useRef, type ChangeEvent, type ReactNode } from 'react';
import { Icone } from '../../widgets/Icone';
import type { Vue } from '../types';

/** Title, count line and tools of the workspace (or "Retour à la liste" outside the list). */
export function EnTeteEspace({
  nom,
  ligneCompte,
  vue,
  etroit,
  outilsOuverts,
  peutEcrire,
  nbAffichees,
  importEnCours = false,
  onBasculerOutils,
  onImporter,
  onExporter,
  onRetourListe,
  outilsDocuments,
}: {
  nom: string;
  ligneCompte: string;
  vue: Vue;
  etroit: boolean;
  outilsOuverts: boolean;
  peutEcrire: boolean;
  nbAffichees: number;
  /** An import of this module is running: a second one would create every record twice. */
  importEnCours?: boolean;
  onBasculerOutils: () => void;
  onImporter: (fichier: File) => void;
  onExporter: () => void;
  onRetourListe: () => void;
  /** The document tools, after "CSV": orientation, alignment, preview, blank form. */
  outilsDocuments?: ReactNode;
}) {
  const choix = useRef<HTMLInputElement>(null);
  const surChoix = (e: ChangeEvent<HTMLInputElement>) => {
    const fichier = e.target.files?.[0];
    // Cleared at once so that choosing the same file again is noticed.
    e.target.value = '';
    if (fichier) onImporter(fichier);
  };
  const outils = (
    <div className={etroit ? 'zelvar-outils-tiroir zelvar-card' : 'zelvar-outils'} data-testid="outils-espace">
      {peutEcrire && (
        <button type="button" className="zelvar-bouton" data-testid="importer-csv" disabled={importEnCours} onClick={() => choix.current?.click()}>
          <Icone nom="importer" taille={18} /> Importer CSV
        </button>
      )}
      <button type="button" className="zelvar-bouton" data-testid="exporter-csv" disabled={nbAffichees === 0} onClick={onExporter}>
        <Icone nom="exporter" taille={18} /> CSV
      </button>
      {outilsDocuments}
    </div>
  );
  return (
    <header className="zelvar-espace-entete">
      <div className="zelvar-espace-titres">
        <h1 className="zelvar-espace-titre">{nom}</h1>
        <div className="zelvar-muet" data-testid="ligne-compte">
          {ligneCompte}
        </div>
      </div>
      <input ref={choix} type="file" accept=".csv,text/csv" hidden data-testid="choix-csv" onChange={surChoix} />
      {vue === 'liste' ? (
        etroit ? (
          <div className="zelvar-outils-etroit">
            <button type="button" className="zelvar-bouton" aria-expanded={outilsOuverts} onClick={onBasculerOutils}>
              <Icone nom="parametres" taille={18} /> Outils {outilsOuverts ? '▴' : '▾'}
            </button>
            {outilsOuverts && outils}
          </div>
        ) : (
          outils
        )
      ) : (
        !etroit && (
          <button type="button" className="zelvar-bouton" onClick={onRetourListe}>
            <Icone nom="chevron-gauche" taille={18} /> Retour à la liste
          </button>
        )
      )}
    </header>
  );
}

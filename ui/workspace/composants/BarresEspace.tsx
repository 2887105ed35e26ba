import type { Vue } from '../types';

/** Narrow layout, form and sheet: "Retour", the view's title, and its closing button; both leave the view. */
export function BarreContexte({ vue, edition, objetCentral, quitter }: { vue: Vue; edition: boolean; objetCentral: string; quitter: () => void }) {
  return (
    <div className="zelvar-barre-contexte">
      <button type="button" className="zelvar-bouton zelvar-petit" onClick={quitter}>
        Retour
      </button>
      <strong>{vue === 'formulaire' ? `${edition ? 'Modifier' : 'Nouveau'} · ${objetCentral}` : `Fiche · ${objetCentral}`}</strong>
      <button type="button" className="zelvar-bouton zelvar-petit" onClick={quitter}>
        {vue === 'formulaire' ? 'Annuler' : 'Fermer'}
      </button>
    </div>
  );
}

/** Shown while records are selected: their PDF, their labels (articles), and their deletion for a role that may delete. */
export function BarreSelection({ nombre, peutSupprimer, pdfEnCours, exporter, supprimer, etiquettes }: {
  nombre: number;
  peutSupprimer: boolean;
  pdfEnCours: boolean;
  exporter: () => void;
  supprimer: () => void;
  /** A module of articles: its labels' dialog. */
  etiquettes?: () => void;
}) {
  return (
    <div className="zelvar-barre-selection">
      <button type="button" className="zelvar-bouton" data-testid="exporter-pdf-selection" disabled={pdfEnCours} onClick={exporter}>
        Exporter PDF sélection
      </button>
      {etiquettes && (
        <button type="button" className="zelvar-bouton" data-testid="bouton-etiquettes" onClick={etiquettes}>
          Étiquettes code-barres
        </button>
      )}
      {peutSupprimer && (
        <button type="button" className="zelvar-bouton zelvar-danger" onClick={supprimer}>
          Supprimer ({nombre})
        </button>
      )}
    </div>
  );
}

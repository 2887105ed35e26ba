import { ChoixOrientation, preparerMoteur } from '../../../documents';
import type { Fiche } from '../types';
import type { DocumentsEspace } from '../useDocumentsEspace';

/** The list's document tools after "CSV": orientation, alignment, preview, blank form; each closes the drawer. */
export function OutilsListe({ moduleId, d, affichees, fermerOutils }: { moduleId: string; d: DocumentsEspace; affichees: Fiche[]; fermerOutils: () => void }) {
  return (
    <>
      <ChoixOrientation prefixe="orientation-liste" type="liste" valeur={d.orientations.liste} compact onChoisir={(o) => d.changerOrientation('liste', o)} />
      <button
        type="button"
        className={`zelvar-bouton${d.modeAlignement ? ' zelvar-primaire' : ''}`}
        aria-pressed={d.modeAlignement}
        data-testid={`alignement-cellules-${moduleId}`}
        onClick={() => d.basculerAlignement(affichees)}
      >
        Alignement{d.nombreAlignements > 0 ? ` (${d.nombreAlignements})` : ''}
      </button>
      <button
        type="button"
        className="zelvar-bouton"
        data-testid={`apercu-${moduleId}`}
        disabled={affichees.length === 0}
        onClick={() => {
          fermerOutils();
          d.ouvrirApercu('liste', affichees);
        }}
      >
        Aperçu
      </button>
      <button
        type="button"
        className="zelvar-bouton"
        data-testid={`fiche-vierge-${moduleId}`}
        onPointerEnter={preparerMoteur}
        onFocus={preparerMoteur}
        onClick={() => {
          fermerOutils();
          void d.ficheVierge();
        }}
      >
        Fiche vierge
      </button>
    </>
  );
}

/** What the sheet's preview, print and PDF make instead of the record's own sheet (the whole document of several lines). */
export interface DocumentComplet {
  apercu(): void;
  imprimer(): Promise<void>;
  exporter(): Promise<void>;
}

/** The record sheet's document actions: orientation, preview, print, PDF (the preview on a phone). */
export function ActionsFiche({ d, fiche, telephone, document }: { d: DocumentsEspace; fiche: Fiche; telephone: boolean; document?: DocumentComplet }) {
  return (
    <>
      <ChoixOrientation prefixe="orientation-fiche" type="fiche" valeur={d.orientations.fiche} compact onChoisir={(o) => d.changerOrientation('fiche', o)} />
      <button type="button" className="zelvar-bouton" data-testid="fiche-apercu" onClick={() => (document ? document.apercu() : d.ouvrirApercu('fiche', [fiche]))}>
        Aperçu
      </button>
      <button type="button" className="zelvar-bouton" data-testid="fiche-imprimer" onClick={() => void (document ? document.imprimer() : d.imprimerFiche(fiche))}>
        Imprimer
      </button>
      <button type="button" className="zelvar-bouton" data-testid="fiche-exporter-pdf" disabled={d.enCours} onClick={() => void (document ? document.exporter() : d.exporterFiche(fiche))}>
        {telephone ? 'PDF interne' : 'Exporter PDF'}
      </button>
    </>
  );
}

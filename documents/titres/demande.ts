import { EDITEUR } from '../../app/definitions/editeur';

export type TypeTitre = 'diplome' | 'certificat';

/** What a title shows: assembled by the training course, the learner added by the dialog. */
export interface DemandeTitre {
  typeTitre: TypeTitre;
  apprenant: string;
  /** Certificate only. */
  moduleNom?: string;
  /** Certificate only: best mark out of 20. */
  note?: number;
  dateReussite: string;
  dateDelivrance: string;
  reference: string;
}

/** The fixed texts of one title, in the dialog and on paper. */
export interface TextesTitre {
  ligneTitre: string;
  enoncePdf: string;
  enonceDialogue: string;
  enteteDialogue: string;
  nomFichier: string;
  /** Second row of the PDF summary table. */
  libelleParcours: string;
  valeurParcours: string;
}

const PRODUIT = EDITEUR.produit;

/** An absent module name reads as empty and an absent mark as 0, never "undefined" or "NaN". */
function moduleEtNote(demande: DemandeTitre): { moduleNom: string; note: number } {
  const note = typeof demande.note === 'number' && Number.isFinite(demande.note) ? demande.note : 0;
  return { moduleNom: demande.moduleNom ?? '', note };
}

export function textesTitre(demande: DemandeTitre): TextesTitre {
  const { apprenant, reference } = demande;
  if (demande.typeTitre === 'diplome') {
    return {
      ligneTitre: 'DIPLÔME OFFICIEL ZELVAR DE FIN DE FORMATION',
      enoncePdf: `ZELVAR certifie que ${apprenant} a complété et réussi avec succès l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier ${PRODUIT} (v${EDITEUR.version}).`,
      enonceDialogue: `ZELVAR certifie que ${apprenant} a réussi l'intégralité des 5 modules de formation à l'utilisation de ${PRODUIT}.`,
      enteteDialogue: 'Diplôme officiel ZELVAR',
      nomFichier: `Diplome-ZELVAR-${reference}.pdf`,
      libelleParcours: 'Parcours validé',
      valeurParcours: 'Intégralité des 5 modules métier',
    };
  }
  const { moduleNom, note } = moduleEtNote(demande);
  return {
    ligneTitre: 'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE',
    enoncePdf: `ZELVAR certifie que ${apprenant} a réussi avec succès le module « ${moduleNom} » de la formation officielle à l'utilisation de ${PRODUIT}, avec la note vérifiée de ${note}/20 (seuil requis : 14/20).`,
    enonceDialogue: `ZELVAR certifie que ${apprenant} a réussi le module « ${moduleNom} » de ${PRODUIT} avec la note vérifiée de ${note}/20.`,
    enteteDialogue: 'Certificat de réussite ZELVAR',
    nomFichier: `Certificat-ZELVAR-${reference}.pdf`,
    libelleParcours: 'Module validé',
    valeurParcours: `${moduleNom} — Note ${note}/20`,
  };
}

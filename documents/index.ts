/**
 * Documents: table layout and orientation preferences, A4 PDF documents (built from a request,
 * rendered in a worker), printable pages and the A4 preview.
 */
export * from './preferences/disposition';
export * from './preferences/orientations';
export * from './geometrie';
export * from './requete';
export { verifierImage, imageSure, type ImageVerifiee, type TypeImage } from './images';
export * from './composition';
export { exporterPdf, messageExport, type ResultatExport, type SauvegarderFichier } from './export';
export { preparerMoteur, rendrePdf, type DemandeRendu, type ResultatRendu } from './pdf/rendu';
export { construireDescription, COULEURS, type DescriptionDocument, type ImagesDocument } from './pdf/description';
export { imprimerDocument, MESSAGES_IMPRESSION, type ResultatImpression } from './impression/imprimer';
export { construirePageImprimable, echapperHtml } from './impression/pageImprimable';
export { ChoixOrientation } from './composants/ChoixOrientation';
export { BarreAlignement, texteCible, type CibleAlignement, type Portee } from './composants/BarreAlignement';
export { VisualiseurA4 } from './composants/VisualiseurA4';
export { requeteDocumentLignes, nomFichierDocumentLignes, type SourceDocumentLignes } from './documentLignes';
export { descriptionTicket, LARGEURS_TICKET, nomFichierTicket, type DonneesTicket, type LargeurTicket } from './ticket/description';
export { designationReference, donneesTicket, lignesDuDocument } from './ticket/depuisFiches';
export { enregistrerTicket, envoyerTicket } from './ticket/produire';
export { ecrirePreferencesTicket, lirePreferencesTicket, type PreferencesTicket } from './preferences/ticket';
export { descriptionEtiquettes, DISPOSITIONS_ETIQUETTES, type ArticleEtiquette, type DispositionEtiquettes } from './etiquettes/description';

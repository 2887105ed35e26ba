export { textesTitre, type DemandeTitre, type TextesTitre, type TypeTitre } from './demande';
export { construireDescriptionTitre, type DescriptionTitre, type ImagesTitre } from './description';
export { produireTitrePdf, messageTitre, type ResultatTitre } from './produire';

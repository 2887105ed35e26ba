import { enregistrerFichier } from '../../app/hote/hote';
import { textesTitre, type DemandeTitre } from './demande';
import { construireDescriptionTitre, type DescriptionTitre } from './description';
import { imagesEditeur } from './imagesEditeur';
import { POLICE_TITRE, rendreTitrePdf } from './rendu';

export interface ResultatTitre {
  ok: boolean;
  chemin?: string;
  message: string;
  definition: DescriptionTitre;
}

/** Builds, renders and saves a title as "Certificat-ZELVAR-{reference}.pdf" or "Diplome-ZELVAR-{reference}.pdf". */
export async function produireTitrePdf(demande: DemandeTitre): Promise<ResultatTitre> {
  const definition = construireDescriptionTitre(demande, await imagesEditeur(), POLICE_TITRE);
  const base64 = await rendreTitrePdf(definition);
  const resultat = await enregistrerFichier(textesTitre(demande).nomFichier, 'application/pdf', base64, false);
  return { ...resultat, definition };
}

/** The one line the user reads after a download attempt. */
export function messageTitre(resultat: { ok: boolean; message?: string } | { erreur: unknown }): string {
  if ('erreur' in resultat) {
    const e = resultat.erreur;
    return `Erreur export PDF : ${e instanceof Error ? e.message : String(e)}`;
  }
  if (resultat.message) return resultat.message;
  return resultat.ok ? 'Titre PDF généré.' : "Échec de l'export PDF.";
}

import { enregistrerContenu } from '../../app/hote/hote';
import { textesTitre, type DemandeTitre } from './demande';
import { imagesEditeur } from './imagesEditeur';
import { rendreTitrePdf } from './rendu';

export interface ResultatTitre {
  ok: boolean;
  chemin?: string;
  message: string;
}

/**
 * Renders and saves a title as "Certificat-ZELVAR-{reference}.pdf" or "Diplome-ZELVAR-{reference}.pdf";
 * a rendering failure rejects.
 */
export async function produireTitrePdf(demande: DemandeTitre): Promise<ResultatTitre> {
  const pdf = await rendreTitrePdf(demande, await imagesEditeur());
  return enregistrerContenu(textesTitre(demande).nomFichier, 'application/pdf', pdf, false);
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

/** Exporting a document: render it, then hand the file to the host's file saving; the message to show. */
import { libelleOrientation } from './geometrie';
import { avecExtensionPdf } from './composition';
import type { RequeteDocument } from './requete';
import type { DemandeRendu, ResultatRendu } from './pdf/rendu';

export interface ResultatSauvegarde {
  ok: boolean;
  chemin?: string;
  message: string;
}

/** The host's file saving (name, MIME type, the file, open after). */
export type SauvegarderFichier = (nom: string, type: string, contenu: Blob, ouvrirApres?: boolean) => Promise<ResultatSauvegarde>;
export type Rendre = (demande: DemandeRendu, progression?: (part: number) => void) => Promise<ResultatRendu>;

export interface ResultatExport {
  ok: boolean;
  chemin?: string;
  /** The message for the workspace's message line, orientation label included. */
  message: string;
  pdf?: Blob;
}

export type GenreExport = 'document' | 'vierge';

/** The outcome as the workspace shows it, by document genre. */
export function messageExport(
  genre: GenreExport,
  issue: { ok: boolean; message?: string } | { erreur: string },
  orientation: unknown,
): string {
  const libelle = libelleOrientation(orientation);
  if ('erreur' in issue) return `Erreur export PDF : ${issue.erreur}`;
  if (issue.message) return `${issue.message} (${libelle})`;
  if (genre === 'vierge') return issue.ok ? `Fiche vierge PDF générée (${libelle}).` : 'Échec fiche vierge.';
  return issue.ok ? `Export PDF terminé (${libelle}).` : "Échec de l'export PDF.";
}

/** Renders the request (or reuses a given rendition) and saves it; never throws. */
export async function exporterPdf(
  requete: RequeteDocument,
  nomFichier: string,
  options: {
    sauvegarder: SauvegarderFichier;
    rendre: Rendre;
    ouvrirApres?: boolean;
    genre?: GenreExport;
    dejaRendu?: Blob;
    progression?: (part: number) => void;
  },
): Promise<ResultatExport> {
  const genre = options.genre ?? 'document';
  try {
    let pdf = options.dejaRendu;
    if (pdf === undefined) {
      const r = await options.rendre({ requete }, options.progression);
      if (!r.ok) return { ok: false, message: messageExport(genre, { erreur: r.message }, requete.orientation) };
      pdf = r.pdf;
    }
    const s = await options.sauvegarder(avecExtensionPdf(nomFichier), 'application/pdf', pdf, options.ouvrirApres ?? false);
    return { ok: s.ok, chemin: s.chemin, pdf, message: messageExport(genre, s, requete.orientation) };
  } catch (e) {
    return { ok: false, message: messageExport(genre, { erreur: e instanceof Error ? e.message : String(e) }, requete.orientation) };
  }
}

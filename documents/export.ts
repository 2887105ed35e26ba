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

/**
 * Builds the request and hands it to the rendering in one step, keeping only its orientation: the
 * rows of a long list are sent to the engine and let go, rather than kept on the page while the
 * engine works (there they would wait in the young heap for a full collection to copy them).
 */
function lancerRendu(construire: () => RequeteDocument, rendre: Rendre, progression?: (part: number) => void) {
  const requete = construire();
  return { orientation: requete.orientation, resultat: rendre({ requete }, progression) };
}

/**
 * Renders the request built by `construire` (or reuses a given rendition of it) and saves it;
 * never throws.
 */
export async function exporterPdf(
  construire: () => RequeteDocument,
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
  let orientation: unknown;
  try {
    let pdf = options.dejaRendu;
    if (pdf === undefined) {
      const rendu = lancerRendu(construire, options.rendre, options.progression);
      orientation = rendu.orientation;
      const r = await rendu.resultat;
      if (!r.ok) return { ok: false, message: messageExport(genre, { erreur: r.message }, orientation) };
      pdf = r.pdf;
    } else orientation = construire().orientation;
    const s = await options.sauvegarder(avecExtensionPdf(nomFichier), 'application/pdf', pdf, options.ouvrirApres ?? false);
    return { ok: s.ok, chemin: s.chemin, pdf, message: messageExport(genre, s, orientation) };
  } catch (e) {
    return { ok: false, message: messageExport(genre, { erreur: e instanceof Error ? e.message : String(e) }, orientation) };
  }
}

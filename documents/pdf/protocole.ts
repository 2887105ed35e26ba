/** Messages between the page and the PDF worker. */
import type { RequeteDocument } from '../requete';
import type { DemandeTitre } from '../titres/demande';
import type { ImagesTitre } from '../titres/description';
import type { DescriptionDocument } from './description';

/**
 * What to render: a module document request (the worker builds its description), or a finished
 * description made only of data (no functions: they cannot cross to the worker). Images of a
 * description are prepared as the request's are, each fitted into the box given beside it. A
 * training title travels as its request and the publisher's pictures (its footer numbers pages).
 */
export type DemandeRendu =
  | { requete: RequeteDocument }
  | { titre: DemandeTitre; images: ImagesTitre }
  | { description: DescriptionDocument; boitesImages?: Record<string, [number, number]> };

/**
 * A document to render. A long list arrives in parts, so that no single copy holds the page: first
 * the request without its rows (`complet` false), then its rows in slices, the last one `complet`.
 */
export type MessageVersMoteur =
  | { id: number; demande: DemandeRendu; complet: boolean }
  | { id: number; suite: Pick<RequeteDocument, 'lignes' | 'alignementsCellules'>; complet: boolean };

/** A document is likely to follow (the user is about to ask for one): the engine gets ready. */
export interface MessagePreparation {
  preparer: true;
}

export type MessageDuMoteur =
  | { id: number; type: 'progression'; part: number }
  | { id: number; type: 'fin'; pdf: Blob }
  | { id: number; type: 'erreur'; message: string };

/** Rows per message of a long list: each copy stays short for the page. */
export const LIGNES_PAR_ENVOI = 1000;

/** The messages of one document, in order: one, or a long list's head and then its rows in slices. */
export function decouper(id: number, demande: DemandeRendu, parEnvoi = LIGNES_PAR_ENVOI): MessageVersMoteur[] {
  if (!('requete' in demande) || demande.requete.lignes.length <= parEnvoi) return [{ id, demande, complet: true }];
  const { lignes, alignementsCellules, ...tete } = demande.requete;
  const messages: MessageVersMoteur[] = [{ id, demande: { requete: { ...tete, lignes: [], ...(alignementsCellules ? { alignementsCellules: [] } : {}) } }, complet: false }];
  for (let i = 0; i < lignes.length; i += parEnvoi) {
    const suite = { lignes: lignes.slice(i, i + parEnvoi), ...(alignementsCellules ? { alignementsCellules: alignementsCellules.slice(i, i + parEnvoi) } : {}) };
    messages.push({ id, suite, complet: i + parEnvoi >= lignes.length });
  }
  return messages;
}

/** The receiving side: gives the complete document once its last message has arrived, else null. */
export function creerAssemblage(): (m: MessageVersMoteur) => DemandeRendu | null {
  const enReception = new Map<number, { lignes: RequeteDocument['lignes'][number][]; cellules?: NonNullable<RequeteDocument['alignementsCellules']>[number][]; requete: RequeteDocument }>();
  return (m) => {
    if ('demande' in m) {
      if (m.complet) return m.demande;
      if ('requete' in m.demande) enReception.set(m.id, { requete: m.demande.requete, lignes: [], ...(m.demande.requete.alignementsCellules ? { cellules: [] } : {}) });
      return null;
    }
    const partiel = enReception.get(m.id);
    if (!partiel) return null;
    partiel.lignes.push(...m.suite.lignes);
    if (m.suite.alignementsCellules) partiel.cellules?.push(...m.suite.alignementsCellules);
    if (!m.complet) return null;
    enReception.delete(m.id);
    return { requete: { ...partiel.requete, lignes: partiel.lignes, ...(partiel.cellules ? { alignementsCellules: partiel.cellules } : {}) } };
  };
}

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

export interface MessageVersMoteur {
  id: number;
  demande: DemandeRendu;
}

export type MessageDuMoteur =
  | { id: number; type: 'progression'; part: number }
  | { id: number; type: 'fin'; pdf: Blob }
  | { id: number; type: 'erreur'; message: string };

/**
 * Which document a record's sheet is: the module's central object, or the one its status names (a
 * sale still at the quote stage prints as a quote, with its validity and without payment fields).
 * Pure; every document of one record asks it.
 */
import type { DefinitionModule, Fiche } from '../app/definitions';
import { ajouterJours, texteValeur } from '../app/format';

export interface DocumentFiche {
  titre: string;
  /** "Valable jusqu'au 31/12/2026", for a document that is valid for some days. */
  validite?: string;
  /** Fields the document leaves out. */
  champsOmis: readonly string[];
}

export function documentSelonStatut(
  module: Pick<DefinitionModule, 'objetCentral' | 'documentsSelonStatut'>,
  fiche: Fiche,
  dateDocument: string,
): DocumentFiche {
  const d = module.documentsSelonStatut?.find((x) => x.statut === fiche.statut);
  if (!d) return { titre: module.objetCentral, champsOmis: [] };
  if (d.validiteJours === undefined) return { titre: d.titre, champsOmis: d.champsOmis };
  // From the record's own date; a record without a valid one counts from the document's date.
  const depart = d.champDate ? texteValeur(fiche[d.champDate]).trim() : '';
  const fin = ajouterJours(depart, d.validiteJours) ?? ajouterJours(dateDocument, d.validiteJours);
  return fin ? { titre: d.titre, validite: `Valable jusqu'au ${fin}`, champsOmis: d.champsOmis } : { titre: d.titre, champsOmis: d.champsOmis };
}

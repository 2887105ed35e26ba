import type { DefinitionDocument } from './types';

/** Payment means offered by sales and by the cash book. */
export const MODES_PAIEMENT = ['Espèces', 'MTN Mobile Money', 'Airtel Money', 'Orange Money', 'Wave'] as const;

/** Every module has exactly one document: A4 and signable. */
export function documentA4(id: string, nom: string): DefinitionDocument {
  return { id, nom, format: 'A4', signable: true };
}

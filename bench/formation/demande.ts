import { MODULES } from '../../app/definitions';
import type { DemandeTitre } from '../../documents/titres';

/** The certificate both the page and the Node reference render. */
export const DEMANDE: DemandeTitre = {
  typeTitre: 'certificat',
  apprenant: 'Awa Ngoma',
  moduleNom: MODULES[0].nom,
  note: 16,
  dateReussite: '09/03/2026',
  dateDelivrance: '09/03/2026',
  reference: 'CERT-FRL-MODULE1-0042',
};

import { APPLICATION, aujourdhui } from '../../app/definitions';
import type { DemandeTitre } from '../../documents/titres';
import { quatreChiffres } from './notation';
import type { ProgressionModule } from './progression';

/** A title request before the dialog adds the learner. */
export type DemandeSansApprenant = Omit<DemandeTitre, 'apprenant'>;

/** A module certificate: the stored mark, dates and reference; today and "CERT-FRL-{MODULE}" stand in for absent ones. */
export function demandeCertificat(module: { id: string; nom: string }, progression: ProgressionModule, maintenant: Date): DemandeSansApprenant {
  const jour = aujourdhui(maintenant);
  return {
    typeTitre: 'certificat',
    moduleNom: module.nom,
    note: progression.note ?? 0,
    dateReussite: progression.dateReussite ?? jour,
    dateDelivrance: progression.dateDelivrance ?? jour,
    reference: progression.reference || `CERT-${APPLICATION.codeProduit}-${module.id.toUpperCase()}`,
  };
}

/** The diploma: a new reference and today's dates at each opening; never stored. */
export function demandeDiplome(maintenant: Date): DemandeSansApprenant {
  const jour = aujourdhui(maintenant);
  return {
    typeTitre: 'diplome',
    dateReussite: jour,
    dateDelivrance: jour,
    reference: `DIPL-${APPLICATION.codeProduit}-${quatreChiffres(maintenant)}`,
  };
}

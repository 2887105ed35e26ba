/**
 * The snapshot download of a tab that resumes its session, started by the page's entry as soon as it
 * has read the stored token: the request then runs while the collaborator's code loads and the
 * service's Info answer is awaited, instead of after both. The client takes it once, for that token.
 */

import type { ResultatInstantane } from './reponse';
import { telechargerInstantane, type Transport } from './service';

export interface RepriseAnticipee {
  /** The download started for `jeton`, the first time it is asked for; null otherwise. */
  prendre(jeton: string): Promise<ResultatInstantane> | null;
}

export function anticiperReprise(transport: Transport, jeton: string): RepriseAnticipee {
  let telechargement: Promise<ResultatInstantane> | null = telechargerInstantane(transport, jeton);
  return {
    prendre(demande) {
      if (demande !== jeton) return null;
      const pris = telechargement;
      telechargement = null;
      return pris;
    },
  };
}

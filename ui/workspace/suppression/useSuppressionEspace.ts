import { useState } from 'react';
import type { AccesDonnees } from '../services/acces';
import { demanderSuppression, issueSuppression, type DemandeSuppression, type ReponseSuppression } from './etatSuppression';

/** The deletion concern: the confirmation asked from the selection, a sheet or a row, and its outcome. */
export function useSuppressionEspace(o: {
  table: string;
  acces: AccesDonnees;
  peutSupprimer: boolean;
  signaler: (message: string) => void;
  /** The open record sheet's identifier, which the deletion may take away. */
  ficheOuverte: () => string | null;
  /** After a deletion that went through: selection, sheet, lists and the shell follow. */
  apres: (supprimes: string[], fermerFiche: boolean) => Promise<void>;
}) {
  const [demande, definirDemande] = useState<DemandeSuppression | null>(null);
  return {
    demande,
    demander: (ids: string[], cible: string) => {
      const r = demanderSuppression(o.peutSupprimer, ids, cible);
      if ('refus' in r) o.signaler(r.refus);
      else definirDemande(r.demande);
    },
    annuler: () => definirDemande(null),
    confirmer: async () => {
      if (!demande) return;
      let reponse: ReponseSuppression;
      try {
        reponse = await o.acces.supprimer(o.table, demande.ids);
      } catch (erreur) {
        reponse = { erreur };
      }
      const issue = issueSuppression(demande, reponse, o.ficheOuverte());
      definirDemande(null);
      if (issue.supprimes.length > 0) await o.apres(issue.supprimes, issue.fermerFiche);
      o.signaler(issue.message);
    },
  };
}

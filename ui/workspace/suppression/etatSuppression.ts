import { MESSAGES_REFUS } from '../../../app/accounts';

/** The delete confirmation: the identifiers asked for and the words that name them. */
export interface DemandeSuppression {
  ids: string[];
  cible: string;
}

/** Asking to delete: refused without the right (a message), else the confirmation opens. */
export function demanderSuppression(peutSupprimer: boolean, ids: string[], cible: string): { demande: DemandeSuppression } | { refus: string } {
  return peutSupprimer ? { demande: { ids, cible } } : { refus: MESSAGES_REFUS.suppression };
}

export type ReponseSuppression = { ok: boolean; message?: string } | { erreur: unknown };

/**
 * What a confirmed deletion leads to: always the dialog closed and a message; when it went
 * through, the identifiers that leave the selection, and whether the open record sheet goes.
 */
export function issueSuppression(
  demande: DemandeSuppression,
  reponse: ReponseSuppression,
  ficheOuverte: string | null,
): { message: string; supprimes: string[]; fermerFiche: boolean } {
  if ('erreur' in reponse) {
    const texte = reponse.erreur instanceof Error ? reponse.erreur.message : String(reponse.erreur);
    return { message: `Suppression impossible : ${texte}`, supprimes: [], fermerFiche: false };
  }
  if (!reponse.ok) return { message: reponse.message ?? "Suppression refusée par l'appareil maître.", supprimes: [], fermerFiche: false };
  return {
    message: `${demande.ids.length} élément(s) supprimé(s) définitivement.`,
    supprimes: demande.ids,
    fermerFiche: ficheOuverte !== null && demande.ids.includes(ficheOuverte),
  };
}

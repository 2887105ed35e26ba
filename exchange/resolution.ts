import { resoudreConflit, resoudreSuppression, type IssueResolution } from '../app/store';
import { resolutionPour, type ChoixConflit, type ConflitSync, type IssueChoix } from './conflits';
import { MESSAGES_ECHANGE } from './messages';

/** Writes the kept version in this installation's store (package conflicts, or no collaborator session). */
export async function resoudreLocalement(conflit: ConflitSync, choix: ChoixConflit, utilisateur: string): Promise<IssueChoix> {
  const issue = conflit.suppression ? await trancherSuppression(conflit, choix, utilisateur) : await resoudreConflit(conflit.table, conflit.local, conflit.distant, choix, utilisateur);
  if (issue.etat === 'supprimee') return { etat: 'abandonne', message: MESSAGES_ECHANGE.conflitSupprime(conflit.id) };
  if (issue.etat === 'changee') return { etat: 'rafraichi', local: issue.local, message: MESSAGES_ECHANGE.conflitChange(conflit.id) };
  return { etat: 'resolu', message: MESSAGES_ECHANGE.conflitResolu(conflit.id, choix) };
}

/**
 * A deletion against an edit: the record held here now is the edited one (kept, or added by the
 * import); choosing the deleting side deletes it.
 */
function trancherSuppression(conflit: ConflitSync, choix: ChoixConflit, utilisateur: string): Promise<IssueResolution> {
  const presente = conflit.suppression === 'distante' ? conflit.local : conflit.distant;
  const supprimer = (conflit.suppression === 'distante') === (choix === 'distant');
  return resoudreSuppression(conflit.table, presente, supprimer, choix === 'local' ? 'CONFLIT_RESOLU_LOCAL' : 'CONFLIT_RESOLU_DISTANT', utilisateur);
}

/** The registered resolution of the conflict's source, else the local one. */
export function appliquerChoix(conflit: ConflitSync, choix: ChoixConflit, utilisateur: string): Promise<IssueChoix> {
  return (resolutionPour(conflit.source) ?? resoudreLocalement)(conflit, choix, utilisateur);
}

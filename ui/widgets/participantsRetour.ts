/**
 * Dialogs of other parts of the page that the back event closes before navigating: the backup dialog,
 * the sync-conflict dialog and the training title dialog register here while they exist; the module workspace listens for the
 * cancellable module-back event and cancels it when it takes the event.
 */

export type DialogueRetour = 'sauvegarde' | 'conflits' | 'titre';

export interface ParticipantRetour {
  /** The dialog is open (backup, title) or conflicts are waiting. */
  actif(): boolean;
  /** Closes it (backup, title) or drops every waiting conflict and closes the dialog. */
  fermer(): void;
}

const participants = new Map<DialogueRetour, Set<ParticipantRetour>>();

export function enregistrerParticipantRetour(type: DialogueRetour, participant: ParticipantRetour): () => void {
  const ensemble = participants.get(type) ?? new Set<ParticipantRetour>();
  participants.set(type, ensemble);
  ensemble.add(participant);
  return () => {
    ensemble.delete(participant);
  };
}

export function participantActif(type: DialogueRetour): ParticipantRetour | null {
  for (const p of participants.get(type) ?? []) if (p.actif()) return p;
  return null;
}

/** Offered to the module workspace; it calls preventDefault() when it closes something itself. */
export const EVENEMENT_RETOUR_MODULE = 'zelvar-back-module';

/** True when the workspace took the back event. */
export function proposerRetourModule(cible: EventTarget = window): boolean {
  const evenement = new Event(EVENEMENT_RETOUR_MODULE, { cancelable: true });
  return !cible.dispatchEvent(evenement);
}

/** Tells the module workspace that its unsaved input was left behind on purpose (its edit draft goes). */
export const EVENEMENT_ABANDON_SAISIE = 'zelvar-abandon-saisie';

export function annoncerAbandonSaisie(cible: EventTarget = window): void {
  cible.dispatchEvent(new Event(EVENEMENT_ABANDON_SAISIE));
}

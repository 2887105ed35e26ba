/**
 * The shell's back action closes an open calendar first. Calendars register while open; the shell
 * asks whether one is open and, if so, sends the close request instead of navigating.
 */

export const EVENEMENT_FERMER_CALENDRIER = 'zelvar-back-cal';

const ouverts = new Set<symbol>();

/** Marks one calendar as open; the returned function marks it closed again. */
export function signalerCalendrierOuvert(): () => void {
  const jeton = Symbol('calendrier');
  ouverts.add(jeton);
  return () => {
    ouverts.delete(jeton);
  };
}

export function calendrierOuvert(): boolean {
  return ouverts.size > 0;
}

/** Closes every open calendar. True when one was open (the back event is then used up). */
export function demanderFermetureCalendrier(cible: EventTarget = window): boolean {
  if (!calendrierOuvert()) return false;
  cible.dispatchEvent(new Event(EVENEMENT_FERMER_CALENDRIER));
  return true;
}

import { horlogeReculee, type EntreeJournal, type ResultatVerification } from '../../../app/store';

/** "2026-11-29T08:15:00.000Z" shown as "2026-11-29 08:15:00". */
export function horodatageAffiche(horodatage: string): string {
  return String(horodatage ?? '').replace('T', ' ').slice(0, 19);
}

/** The first 12 characters of a digest: enough to compare two rows by eye. */
export function empreinteCourte(hash: string): string {
  return String(hash ?? '').slice(0, 12);
}

export const BADGE_HORLOGE_RECULEE = 'Horloge reculée';

const INDEX_MONTRES = 5;

export function messageVerification(r: ResultatVerification): string {
  const chaine = r.intact ? `Chaîne SHA-256 intacte (${r.total} entrées).` : `Anomalie détectée à l'index ${r.anomalieIndex}.`;
  const reculs = r.horlogeReculee ?? [];
  if (reculs.length === 0) return chaine;
  const index = reculs.slice(0, INDEX_MONTRES).join(', ') + (reculs.length > INDEX_MONTRES ? ', …' : '');
  return `${chaine} ${BADGE_HORLOGE_RECULEE} : ${reculs.length} entrée(s) datée(s) avant la précédente (index ${index}).`;
}

/**
 * Ids of the shown entries (newest first) dated before the entry preceding them; `plusAncienne` is
 * the entry just before the oldest one shown, when there is one.
 */
export function entreesReculees(recentes: readonly EntreeJournal[], plusAncienne?: EntreeJournal): Set<string> {
  const ids = new Set<string>();
  recentes.forEach((e, i) => {
    if (horlogeReculee(e, recentes[i + 1] ?? plusAncienne)) ids.add(e.id);
  });
  return ids;
}

import type { ResultatVerification } from '../../../app/store';

/** "2026-11-29T08:15:00.000Z" shown as "2026-11-29 08:15:00". */
export function horodatageAffiche(horodatage: string): string {
  return String(horodatage ?? '').replace('T', ' ').slice(0, 19);
}

/** The first 12 characters of a digest: enough to compare two rows by eye. */
export function empreinteCourte(hash: string): string {
  return String(hash ?? '').slice(0, 12);
}

export function messageVerification(r: ResultatVerification): string {
  return r.intact ? `Chaîne SHA-256 intacte (${r.total} entrées).` : `Anomalie détectée à l'index ${r.anomalieIndex}.`;
}

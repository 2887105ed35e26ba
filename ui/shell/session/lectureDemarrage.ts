import { type Compte, lireComptesInstallation, lireProfil, type ProfilOrganisation } from '../../../app/accounts';

/** What the start-up decision needs: the accounts and the organisation profile, nothing else. */
export type ResultatDemarrage = readonly [Compte[], ProfilOrganisation];

export interface LectureDemarrage {
  promesse: Promise<ResultatDemarrage>;
  /** The result when the reads had already succeeded as the page took them. */
  resultat: ResultatDemarrage | null;
}

let anticipee: Promise<ResultatDemarrage> | null = null;
let resultatAnticipe: ResultatDemarrage | null = null;

function lire(): Promise<ResultatDemarrage> {
  return Promise.all([lireComptesInstallation(), lireProfil()]);
}

/**
 * Starts the start-up reads as soon as the page's code has loaded. The promise returned settles
 * when they have and never rejects: a failure is reported by whoever takes the reads.
 */
export function anticiperLectureDemarrage(): Promise<unknown> {
  if (!anticipee) {
    anticipee = lire();
    anticipee.then(
      (r) => (resultatAnticipe = r),
      () => undefined,
    );
  }
  return anticipee.catch(() => undefined);
}

/** The anticipated reads if any (taken once), otherwise fresh ones. */
export function prendreLectureDemarrage(): LectureDemarrage {
  const lecture = { promesse: anticipee ?? lire(), resultat: anticipee ? resultatAnticipe : null };
  anticipee = null;
  resultatAnticipe = null;
  return lecture;
}

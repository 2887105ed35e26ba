import { type Compte, lireComptesInstallation, lireProfil, type ProfilOrganisation } from '../../../app/accounts';

/** What the start-up decision needs: the accounts and the organisation profile, nothing else. */
export type LectureDemarrage = Promise<readonly [Compte[], ProfilOrganisation]>;

let anticipee: LectureDemarrage | null = null;

function lire(): LectureDemarrage {
  return Promise.all([lireComptesInstallation(), lireProfil()]);
}

/**
 * Starts the start-up reads before React's first render, so the database opens while the page
 * builds its first frame instead of after it.
 */
export function anticiperLectureDemarrage(): void {
  if (anticipee) return;
  anticipee = lire();
  // Its failure is reported by whoever takes it; until then it must not count as unhandled.
  anticipee.catch(() => undefined);
}

/** The anticipated reads if any (taken once), otherwise fresh ones. */
export function prendreLectureDemarrage(): LectureDemarrage {
  const lecture = anticipee ?? lire();
  anticipee = null;
  return lecture;
}

import { lazy } from 'react';

// The signed-in shell and the set-up form are most of the page's code but neither is needed to draw
// the lock screen, so they load as separate files: start-up parses only what the lock screen uses.
const chargerShell = () => import('./ShellComplet');
const chargerInstallation = () => import('./installation/EcranInstallation');

export const ShellCompletDiffere = lazy(() => chargerShell().then((m) => ({ default: m.ShellComplet })));
export const EcranInstallationDiffere = lazy(() =>
  chargerInstallation().then((m) => ({ default: m.EcranInstallation })),
);

/**
 * Fetches the signed-in shell while the PIN is being typed, so signing in is not followed by a
 * download. It waits for an idle moment (the lock screen's first frame comes first), then also runs
 * `ensuite` (another fetch of the same kind). A failed fetch is left to the lazy screen, which tries
 * again when it is drawn.
 */
export function prechargerShell(ensuite?: () => void): void {
  const charger = () => {
    void chargerShell().catch(() => undefined);
    ensuite?.();
  };
  if (typeof requestIdleCallback === 'function') requestIdleCallback(charger, { timeout: 1000 });
  else setTimeout(charger, 300);
}

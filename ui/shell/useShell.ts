import { useEffect, useRef } from 'react';
import { MODULES } from '../../app/definitions';
import type { NomEcran } from './navigation/ecrans';
import { useNavigationShell, type NavigationShell } from './navigation/useNavigationShell';
import { useRetourPlateforme } from './navigation/useRetourPlateforme';
import { usePreferencesShell, type PreferencesShell } from './preferences/usePreferencesShell';
import type { SessionShell } from './session/contexteSession';
import './theme/theme.css';
import './theme/controles.css';
import './theme/shell.css';

/** The shell's navigation and display preferences, kept above the lock screen so locking keeps the screen and stack. */
export function useShell(session: SessionShell): { navigation: NavigationShell; preferences: PreferencesShell } {
  const preferences = usePreferencesShell(session.compte?.id ?? null);
  const navigation = useNavigationShell({
    premierModuleId: MODULES[0].id,
    droits: session.permissions,
    estCollaborateur: session.estCollaborateur,
    surEntree: (ecran: NomEcran) => {
      if (ecran === 'accueil') void session.recompter();
    },
  });

  // Signing in and owner creation show the home screen; locking closes the drawers.
  const etatPrecedent = useRef(session.etat);
  const nav = useRef(navigation);
  nav.current = navigation;
  useEffect(() => {
    const avant = etatPrecedent.current;
    if (avant === session.etat) return;
    etatPrecedent.current = session.etat;
    if (session.etat === 'ouvert' && (avant === 'verrouille' || avant === 'installation')) nav.current.afficherAccueil();
    if (session.etat === 'verrouille') nav.current.fermerTiroirs();
  }, [session.etat]);

  useRetourPlateforme(navigation.retour, session.etat === 'ouvert');
  return { navigation, preferences };
}

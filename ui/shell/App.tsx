import { APPLICATION } from '../../app/definitions';
import { EnTete } from './entete/EnTete';
import { EcranInstallation } from './installation/EcranInstallation';
import { ContexteSession } from './session/contexteSession';
import { useSessionProprietaire } from './session/useSessionProprietaire';
import { EcranVerrouillage } from './verrouillage/EcranVerrouillage';
import { ShellComplet } from './ShellComplet';
import { useShell } from './useShell';

/** Root of the page: the start-up sequence decides between loading, set-up, lock screen and the shell. */
export function App() {
  const session = useSessionProprietaire();
  const { navigation, preferences } = useShell(session);

  let contenu;
  if (session.etat === 'chargement') {
    contenu = (
      <div data-testid="chargement">
        Chargement de {APPLICATION.nom}...
        {session.erreurDemarrage && <p role="alert">{session.erreurDemarrage}</p>}
      </div>
    );
  } else if (session.etat === 'installation') {
    contenu = (
      <>
        <EnTete />
        <EcranInstallation installer={session.installer} />
      </>
    );
  } else if (session.etat === 'verrouille') {
    contenu = (
      <>
        <EnTete />
        <EcranVerrouillage comptes={session.comptes} raison={session.raison} connecter={session.connecter} />
      </>
    );
  } else {
    contenu = <ShellComplet session={session} navigation={navigation} preferences={preferences} />;
  }
  return <ContexteSession.Provider value={session}>{contenu}</ContexteSession.Provider>;
}

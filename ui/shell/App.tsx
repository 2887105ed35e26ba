import { APPLICATION } from '../../app/definitions';
import { Accueil } from './accueil/Accueil';
import { EnTete } from './entete/EnTete';
import { EcranInstallation } from './installation/EcranInstallation';
import { ContexteSession } from './session/contexteSession';
import { useSessionProprietaire } from './session/useSessionProprietaire';
import { EcranVerrouillage } from './verrouillage/EcranVerrouillage';

/** Root of the page: the start-up sequence decides between loading, set-up, lock screen and the shell. */
export function App() {
  const session = useSessionProprietaire();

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
    contenu = (
      <>
        <EnTete identifiant={session.compte?.identifiant ?? ''} surVerrouiller={() => session.verrouiller()} />
        <main className="zelvar-principal">
          <Accueil ouvrirModule={() => undefined} />
        </main>
      </>
    );
  }
  return <ContexteSession.Provider value={session}>{contenu}</ContexteSession.Provider>;
}

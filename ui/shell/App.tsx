import { Suspense, useEffect } from 'react';
import { ContexteWifi, useServiceWifi } from '../../lan_client/useServiceWifi';
import { EcranInstallationDiffere, prechargerShell, ShellCompletDiffere } from './ecransDifferes';
import { EnTete } from './entete/EnTete';
import { GardeChargement } from './GardeChargement';
import { ContexteSession } from './session/contexteSession';
import { useSessionProprietaire } from './session/useSessionProprietaire';
import { EcranVerrouillage } from './verrouillage/EcranVerrouillage';
import { TEXTE_CHARGEMENT } from './texteChargement';
import { useShell } from './useShell';


function Chargement({ erreur }: { erreur?: string | null }) {
  return (
    <div data-testid="chargement">
      {TEXTE_CHARGEMENT}
      {erreur && <p role="alert">{erreur}</p>}
    </div>
  );
}

/** Root of the page: the start-up sequence decides between loading, set-up, lock screen and the shell. */
export function App() {
  const session = useSessionProprietaire();
  const { navigation, preferences } = useShell(session);
  // The LAN service runs for the whole owner's page: collaborators keep working while it is locked.
  const wifi = useServiceWifi({
    pret: session.etat === 'ouvert' || session.etat === 'verrouille',
    utilisateur: session.compte?.identifiant ?? '',
    surChangements: (c) => {
      if (c.appliquees > 0) void session.recompter();
      if (c.comptes) void session.relireComptes();
    },
  });
  const verrouille = session.etat === 'verrouille';
  useEffect(() => {
    if (verrouille) prechargerShell();
  }, [verrouille]);

  let contenu;
  if (session.etat === 'chargement') {
    contenu = <Chargement erreur={session.erreurDemarrage} />;
  } else if (session.etat === 'installation') {
    contenu = (
      <>
        <EnTete />
        <EcranInstallationDiffere installer={session.installer} />
      </>
    );
  } else if (session.etat === 'verrouille') {
    contenu = (
      <>
        <EnTete />
        <EcranVerrouillage compte={session.compte} comptes={session.comptes} raison={session.raison} connecter={session.connecter} />
      </>
    );
  } else {
    contenu = <ShellCompletDiffere session={session} navigation={navigation} preferences={preferences} />;
  }
  return (
    <ContexteSession.Provider value={session}>
      <ContexteWifi.Provider value={wifi}>
        <GardeChargement>
          <Suspense fallback={<Chargement />}>{contenu}</Suspense>
        </GardeChargement>
      </ContexteWifi.Provider>
    </ContexteSession.Provider>
  );
}

import { Suspense, useEffect, useMemo, useState } from 'react';
import { nouvelUuid } from '../../app/store/uuid';
import { fileConflits } from '../../exchange/conflits';
import { FileBrouillons } from '../../lan_client/collaborateur/brouillons';
import { ClientCollaborateur } from '../../lan_client/collaborateur/client';
import type { ResultatDetection } from '../../lan_client/collaborateur/detection';
import { EcranRejoindreEquipe } from '../../lan_client/collaborateur/EcranRejoindreEquipe';
import { jetonDeSession } from '../../lan_client/collaborateur/jeton';
import { transportFetch } from '../../lan_client/collaborateur/service';
import { TEXTE_CHARGEMENT } from './App';
import { prechargerShell, ShellCompletDiffere } from './ecransDifferes';
import { EnTete } from './entete/EnTete';
import { GardeChargement } from './GardeChargement';
import { ContexteSession } from './session/contexteSession';
import { ContexteCollaborateur, MESSAGE_DECONNEXION_MANUELLE, useSessionCollaborateur, type PageCollaborateur } from './session/useSessionCollaborateur';
import { useShell } from './useShell';

function Chargement() {
  return <div data-testid="chargement">{TEXTE_CHARGEMENT}</div>;
}

function nouveauClient(): ClientCollaborateur {
  return new ClientCollaborateur({
    transport: transportFetch(),
    file: new FileBrouillons(),
    jeton: jetonDeSession(),
    signalerConflits: (conflits) => fileConflits.ajouter(conflits),
    maintenant: () => new Date(),
    nouvelUuid,
  });
}

/** Root of a collaborator's page: the join screen until signed in, then the shell over the owner's snapshot. */
export function AppCollaborateur({ detection }: { detection: ResultatDetection }) {
  const [client] = useState(nouveauClient);
  const session = useSessionCollaborateur(client);
  const { navigation, preferences } = useShell(session);
  const page = useMemo<PageCollaborateur>(
    () => ({ client, detection, deconnecter: () => void client.deconnecter(MESSAGE_DECONNEXION_MANUELLE) }),
    [client, detection],
  );
  const rejoindre = session.etat === 'verrouille';
  useEffect(() => {
    if (rejoindre) prechargerShell();
  }, [rejoindre]);

  let contenu;
  if (session.etat === 'chargement') contenu = <Chargement />;
  else if (rejoindre) {
    contenu = (
      <>
        <EnTete />
        <EcranRejoindreEquipe client={client} detection={detection} />
      </>
    );
  } else contenu = <ShellCompletDiffere session={session} navigation={navigation} preferences={preferences} />;
  return (
    <ContexteSession.Provider value={session}>
      <ContexteCollaborateur.Provider value={page}>
        <GardeChargement>
          <Suspense fallback={<Chargement />}>{contenu}</Suspense>
        </GardeChargement>
      </ContexteCollaborateur.Provider>
    </ContexteSession.Provider>
  );
}

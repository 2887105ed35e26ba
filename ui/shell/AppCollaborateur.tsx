import { Suspense, useCallback, useEffect, useMemo, useState } from 'react';
import { prechaufferHachage } from '../../app/accounts/secret';
import { nouvelUuid } from '../../app/store/uuid';
import { fileConflits } from '../../exchange/conflits';
import { ClientCollaborateur } from '../../lan_client/collaborateur/client';
import type { ResultatDetection } from '../../lan_client/collaborateur/detection';
import { EcranRejoindreEquipe } from '../../lan_client/collaborateur/EcranRejoindreEquipe';
import { fileDifferee, type FileDifferee } from '../../lan_client/collaborateur/fileDifferee';
import { jetonDeSession } from '../../lan_client/collaborateur/jeton';
import { lecteurInstantane } from '../../lan_client/collaborateur/lectureArrierePlan';
import type { RepriseAnticipee } from '../../lan_client/collaborateur/reprise';
import { transportFetch } from '../../lan_client/collaborateur/service';
import { TEXTE_CHARGEMENT } from './texteChargement';
import { prechargerShell, ShellCompletDiffere } from './ecransDifferes';
import { EnTete } from './entete/EnTete';
import { GardeChargement } from './GardeChargement';
import { nommerIconeOnglet } from './iconeOnglet';
import { ContexteSession } from './session/contexteSession';
import { ContexteCollaborateur, MESSAGE_DECONNEXION_MANUELLE, useSessionCollaborateur, type PageCollaborateur } from './session/useSessionCollaborateur';
import { useShell } from './useShell';

function Chargement() {
  return <div data-testid="chargement">{TEXTE_CHARGEMENT}</div>;
}

function nouveauClient(reprise: RepriseAnticipee | null): { client: ClientCollaborateur; file: FileDifferee } {
  const file = fileDifferee();
  const client = new ClientCollaborateur({
    transport: transportFetch(),
    transportInstantane: lecteurInstantane(),
    file,
    jeton: jetonDeSession(),
    signalerConflits: (conflits) => fileConflits.ajouter(conflits),
    maintenant: () => new Date(),
    nouvelUuid,
    reprise,
  });
  return { client, file };
}

/** Root of a collaborator's page: the join screen until signed in, then the shell over the owner's snapshot. */
export function AppCollaborateur({ detection, reprise = null }: { detection: ResultatDetection; reprise?: RepriseAnticipee | null }) {
  const [{ client, file }] = useState(() => nouveauClient(reprise));
  const session = useSessionCollaborateur(client);
  const { navigation, preferences } = useShell(session);
  const page = useMemo<PageCollaborateur>(
    () => ({ client, detection, deconnecter: () => void client.deconnecter(MESSAGE_DECONNEXION_MANUELLE) }),
    [client, detection],
  );
  const rejoindre = session.etat === 'verrouille';
  const connecte = session.etat === 'ouvert';
  // The join screen is drawn without the shell and the offline queue. Both are fetched when the
  // sign-in form shows, while credentials are typed: not at first paint, which would keep the code
  // screen busy, nor at submit, which would hold the page while the digests run. A signed-in page
  // fetches the queue at once: it must be there before the network goes. The hashing workers are
  // started then too, so that their code is optimised before the digests are asked, and the worker
  // that will receive the first snapshot.
  const precharger = useCallback(() => {
    prechaufferHachage();
    lecteurInstantane().demarrer();
    prechargerShell(() => file.precharger());
  }, [file]);
  useEffect(() => {
    if (connecte) file.precharger();
  }, [connecte, file]);
  const premierEcran = session.etat !== 'chargement';
  useEffect(() => {
    if (premierEcran) nommerIconeOnglet();
  }, [premierEcran]);

  let contenu;
  if (session.etat === 'chargement') contenu = <Chargement />;
  else if (rejoindre) {
    contenu = (
      <>
        <EnTete />
        <EcranRejoindreEquipe client={client} detection={detection} surConnexionProchaine={precharger} />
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

import type { ReactNode } from 'react';
import { MODULES } from '../../app/definitions';
import { type ServiceWifiShell, useWifi } from '../../lan_client/useServiceWifi';
import { EcranEquipe } from '../../team/EcranEquipe';
import { EspaceModule } from '../workspace';
import { Accueil } from './accueil/Accueil';
import { CadreApplication } from './chrome/CadreApplication';
import type { NomEcran } from './navigation/ecrans';
import { ecranRefuse } from './navigation/etatNavigation';
import type { NavigationShell } from './navigation/useNavigationShell';
import { EcranParametres } from './parametres/EcranParametres';
import type { PreferencesShell } from './preferences/usePreferencesShell';
import type { SessionShell } from './session/contexteSession';

interface Props {
  session: SessionShell;
  navigation: NavigationShell;
  preferences: PreferencesShell;
}

type RenduEcran = (p: Props & { wifi: ServiceWifiShell | null }) => ReactNode;

/** The screens built so far; the menus offer only these. */
const ECRANS_CONSTRUITS: Partial<Record<NomEcran, RenduEcran>> = {
  accueil: ({ navigation }) => <Accueil ouvrirModule={navigation.ouvrirModule} />,
  module: ({ session, navigation, wifi }) => {
    const config = MODULES.find((m) => m.id === navigation.etat.moduleId) ?? MODULES[0];
    return (
      <EspaceModule
        key={config.id}
        config={config}
        utilisateur={session.compte?.identifiant ?? ''}
        role={session.compte?.role}
        structure={session.profil}
        modeFormation={navigation.etat.modeFormation}
        onEntrainerFormulaire={() => navigation.entrainerSurModule(config.id)}
        onDonneesModifiees={() => {
          void session.recompter();
          void wifi?.sonderMaintenant();
        }}
        signalDonnees={wifi?.signalDonnees}
        onDirtyChange={navigation.definirSale}
        onVueChange={(vue) => navigation.definirVueModule(vue)}
        onRetour={navigation.retour}
      />
    );
  },
  parametres: ({ preferences, wifi }) => (
    <EcranParametres preferences={preferences} apresEnregistrementProfil={() => wifi?.sonderMaintenant()} />
  ),
  equipe: ({ session, wifi }) =>
    wifi && (
      <EcranEquipe
        compte={session.compte}
        comptes={session.comptes}
        relireComptes={session.relireComptes}
        profil={session.profil}
        wifi={wifi}
      />
    ),
};

const DISPONIBLES: ReadonlySet<NomEcran> = new Set(Object.keys(ECRANS_CONSTRUITS) as NomEcran[]);

/** The signed-in application: navigation controls around the current screen. */
export function ShellComplet(props: Props) {
  const { session, navigation, preferences } = props;
  const wifi = useWifi();
  const { ecran } = navigation.etat;
  // A screen the signed-in role may not use is never drawn, whatever led to it.
  const permis = !ecranRefuse(ecran, session.permissions, session.estCollaborateur);
  const rendu = (permis && ECRANS_CONSTRUITS[ecran]) || ECRANS_CONSTRUITS.accueil;
  return (
    <CadreApplication
      navigation={navigation}
      preferences={preferences}
      droits={session.permissions}
      estCollaborateur={session.estCollaborateur}
      identifiant={session.compte?.identifiant ?? ''}
      verrouiller={() => session.verrouiller()}
      modules={MODULES}
      disponibles={DISPONIBLES}
    >
      {rendu?.({ ...props, wifi })}
    </CadreApplication>
  );
}

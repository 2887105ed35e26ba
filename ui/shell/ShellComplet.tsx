import { type ReactNode, useMemo } from 'react';
import { MODULES } from '../../app/definitions';
import { SectionOrientation } from '../../documents/composants/SectionOrientation';
import { type ServiceWifiShell, useWifi } from '../../lan_client/useServiceWifi';
import { EcranEquipe } from '../../team/EcranEquipe';
import { EcranAide, EcranAPropos, EcranFormation } from '../../training';
import type { FicheStockee } from '../../app/store';
import { BanniereWifi } from '../../lan_client/collaborateur/BanniereWifi';
import { accesMemoire, accesMiroir, EspaceModule, type AccesDonnees } from '../workspace';
import { ContextePileRetour } from '../widgets/pileRetour';
import { Accueil } from './accueil/Accueil';
import { CadreApplication } from './chrome/CadreApplication';
import { boutonsPaquet, boutonsSauvegarde, dialogueConflits, type ApresModificationDonnees } from './echanges';
import { EcranJournal } from './journal/EcranJournal';
import { useJourneeShell, type JourneeShell } from './journee/useJourneeShell';
import { BoutonReimprimerCloture } from './journee/BoutonReimprimerCloture';
import type { NomEcran } from './navigation/ecrans';
import { ecranRefuse } from './navigation/etatNavigation';
import type { NavigationShell } from './navigation/useNavigationShell';
import { EcranParametres } from './parametres/EcranParametres';
import type { PreferencesShell } from './preferences/usePreferencesShell';
import type { SessionShell } from './session/contexteSession';
import { useCollaborateur, useSignalMiroir, type PageCollaborateur } from './session/useSessionCollaborateur';

interface Props {
  session: SessionShell;
  navigation: NavigationShell;
  preferences: PreferencesShell;
}

interface PropsEcran extends Props {
  wifi: ServiceWifiShell | null;
  /** On collaborator pages: where the workspace reads and writes, and when its lists reload. */
  donneesCollaborateur: { acces: AccesDonnees; formation: AccesDonnees; signal: number } | null;
  /** After a restore, a sync import or a conflict resolution wrote records. */
  apresModificationDonnees: ApresModificationDonnees;
  journee: JourneeShell;
}

type RenduEcran = (p: PropsEcran) => ReactNode;

/** The screens built so far; the menus offer only these. */
const ECRANS_CONSTRUITS: Partial<Record<NomEcran, RenduEcran>> = {
  accueil: ({ navigation, journee }) => (
    <Accueil ouvrirModule={navigation.ouvrirModule} ouvrirAide={() => navigation.allerA('aide')} sectionJournee={journee.sectionAccueil} />
  ),
  module: ({ session, navigation, wifi, donneesCollaborateur, journee }) => {
    const config = MODULES.find((m) => m.id === navigation.etat.moduleId) ?? MODULES[0];
    const { modeFormation } = navigation.etat;
    return (
      <EspaceModule
        key={`${config.id}-${navigation.etat.ouvertureModule}`}
        config={config}
        utilisateur={session.compte?.identifiant ?? ''}
        nomUtilisateur={session.compte?.nom_affiche || session.compte?.nom_complet}
        role={session.compte?.role}
        structure={session.profil}
        modeFormation={modeFormation}
        acces={donneesCollaborateur ? (modeFormation ? donneesCollaborateur.formation : donneesCollaborateur.acces) : undefined}
        onEntrainerFormulaire={() => navigation.entrainerSurModule(config.id)}
        onDonneesModifiees={() => {
          void session.recompter();
          void wifi?.sonderMaintenant();
        }}
        signalDonnees={donneesCollaborateur?.signal ?? wifi?.signalDonnees}
        onDirtyChange={navigation.definirSale}
        onVueChange={(vue) => navigation.definirVueModule(vue)}
        onRetour={navigation.retour}
        ficheAOuvrir={journee.ficheAOuvrir(config.id)}
        actionsJournee={modeFormation ? null : journee.actionsModule(config)}
      />
    );
  },
  parametres: ({ preferences, session, apresModificationDonnees, wifi }) => (
    <EcranParametres
      preferences={preferences}
      sectionOrientation={(signaler) => <SectionOrientation signaler={signaler} />}
      boutonsSauvegarde={boutonsSauvegarde(session, apresModificationDonnees)}
      apresEnregistrementProfil={() => wifi?.sonderMaintenant()}
    />
  ),
  equipe: ({ session, wifi, apresModificationDonnees }) =>
    wifi && (
      <EcranEquipe
        compte={session.compte}
        comptes={session.comptes}
        relireComptes={session.relireComptes}
        profil={session.profil}
        wifi={wifi}
        sectionPaquets={boutonsPaquet(session, apresModificationDonnees)}
      />
    ),
  journal: ({ session }) => (
    <EcranJournal actionEntree={(e) => e.action === 'CLOTURE_CAISSE' && <BoutonReimprimerCloture entree={e} structure={session.profil} />} />
  ),
  credits: ({ journee }) => journee.credits,
  dettes: ({ journee }) => journee.dettes,
  formation: ({ session, navigation }) => (
    <EcranFormation
      modules={MODULES}
      apprenant={session.compte?.nom_complet ?? ''}
      entrainer={(moduleId) => {
        navigation.definirModeFormation(true);
        navigation.ouvrirModule(moduleId);
      }}
    />
  ),
  aide: ({ navigation }) => (
    <EcranAide modules={MODULES} ouvrirModule={navigation.ouvrirModule} ouvrirFormation={() => navigation.allerA('formation')} />
  ),
  apropos: () => <EcranAPropos />,
};

const DISPONIBLES: ReadonlySet<NomEcran> = new Set(Object.keys(ECRANS_CONSTRUITS) as NomEcran[]);

/** A collaborator's workspace reads the owner's snapshot and writes through the LAN service; practice stays in memory. */
function useDonneesCollaborateur(page: PageCollaborateur | null): PropsEcran['donneesCollaborateur'] {
  const signal = useSignalMiroir(page?.client ?? null);
  const acces = useMemo(() => {
    if (!page) return null;
    const { client } = page;
    return {
      acces: accesMiroir({
        table: (table) => client.miroir?.[table] ?? [],
        muter: (changement) => client.muter({ ...changement, record: changement.record as FicheStockee | undefined }),
      }),
      formation: accesMemoire(),
    };
  }, [page]);
  return acces && { ...acces, signal };
}

/** The signed-in application: navigation controls around the current screen. */
export function ShellComplet(props: Props) {
  const { session, navigation, preferences } = props;
  const wifi = useWifi();
  const collaborateur = useCollaborateur();
  const donneesCollaborateur = useDonneesCollaborateur(collaborateur);
  const journee = useJourneeShell(session, navigation, collaborateur, wifi);
  // Records replaced here reach the collaborators at once: the bridge polls, which republishes.
  const apresModificationDonnees = async () => {
    await wifi?.sonderMaintenant();
  };
  const { ecran } = navigation.etat;
  // A screen the signed-in role may not use is never drawn, whatever led to it.
  const permis = !ecranRefuse(ecran, session.permissions, session.estCollaborateur);
  const rendu = (permis && ECRANS_CONSTRUITS[ecran]) || ECRANS_CONSTRUITS.accueil;
  return (
    <ContextePileRetour.Provider value={navigation.pileRetour}>
      <CadreApplication
        navigation={navigation}
        preferences={preferences}
        droits={session.permissions}
        estCollaborateur={session.estCollaborateur}
        identifiant={session.compte?.identifiant ?? ''}
        verrouiller={() => session.verrouiller()}
        modules={MODULES}
        disponibles={DISPONIBLES}
        banniere={collaborateur && <BanniereWifi client={collaborateur.client} deconnecter={collaborateur.deconnecter} />}
      >
        {/* The conflicts' message line takes its place above the screen, never over it. */}
        {dialogueConflits(session, apresModificationDonnees)}
        {rendu?.({ ...props, apresModificationDonnees, wifi, donneesCollaborateur, journee })}
        {journee.dialogue}
      </CadreApplication>
    </ContextePileRetour.Provider>
  );
}

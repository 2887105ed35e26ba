import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import type { DefinitionModule } from '../../../app/definitions/types';
import { jourLocal, ROLES_CLOTURE } from '../../../app/journee';
import type { ServiceWifiShell } from '../../../lan_client/useServiceWifi';
import type { NavigationShell } from '../navigation/useNavigationShell';
import type { SessionShell } from '../session/contexteSession';
import type { PageCollaborateur } from '../session/useSessionCollaborateur';
import { DialogueCloture } from './DialogueCloture';
import { EcranReglements } from './EcranReglements';
import { SectionJournee } from './SectionJournee';
import { lireTablesLocales, lireTablesMiroir, useTablesJournee } from './donneesJournee';
import { lireCloture } from './servicesCloture';

/** What the shell shows of the shop's day: the home section, the credit and debt screens, the cash close. */
export interface JourneeShell {
  sectionAccueil: ReactNode;
  credits: ReactNode;
  dettes: ReactNode;
  dialogue: ReactNode;
  /** The day's actions of a module's workspace (the sales' credits, the cash book's close). */
  actionsModule(module: DefinitionModule): ReactNode;
  /** The record a stock alert asked to open in that module, once. */
  ficheAOuvrir(moduleId: string): string | undefined;
}

export function useJourneeShell(session: SessionShell, navigation: NavigationShell, collaborateur: PageCollaborateur | null, wifi: ServiceWifiShell | null): JourneeShell {
  const lire = useMemo(() => (collaborateur ? lireTablesMiroir(() => collaborateur.client.miroir) : lireTablesLocales), [collaborateur]);
  // The home counts' triggers: every recount (owner) or new snapshot (collaborator) gives a new object.
  const signal = session.compteurs;
  const tables = useTablesJournee(lire, signal);
  const [clotureOuverte, definirClotureOuverte] = useState(false);
  // Tied to the opening it asked for: a later opening of the same module shows its list as usual.
  const [demande, definirDemande] = useState<{ moduleId: string; id: string; ouverture: number } | null>(null);
  const [modifiee, definirModifiee] = useState<string[]>([]);
  const local = !session.estCollaborateur;
  const peutCloturer = local && ROLES_CLOTURE.includes(session.compte?.role ?? '');
  const devise = session.profil.devise;
  const utilisateur = session.compte?.identifiant ?? '';

  useEffect(() => {
    if (!local) return undefined;
    let actuel = true;
    lireCloture(jourLocal(new Date())).then(
      (c) => actuel && definirModifiee(c?.modifications ?? []),
      () => undefined,
    );
    return () => {
      actuel = false;
    };
  }, [local, signal]);

  const apresEcriture = useCallback(() => {
    void session.recompter();
    void wifi?.sonderMaintenant();
  }, [session, wifi]);

  const ouvrirCloture = peutCloturer ? () => definirClotureOuverte(true) : undefined;
  const reglements = (genre: 'clients' | 'fournisseurs') => (
    <EcranReglements
      genre={genre}
      lire={lire}
      signal={signal}
      utilisateur={utilisateur}
      devise={devise}
      organisation={session.profil.nomOrganisme}
      structure={session.profil}
      peutEcrire={session.permissions.peutEcrire}
      apresEcriture={apresEcriture}
    />
  );
  return {
    sectionAccueil: (
      <SectionJournee
        tables={tables}
        devise={devise}
        ouvrirFiche={(moduleId, id) => {
          definirDemande({ moduleId, id, ouverture: navigation.etat.ouvertureModule + 1 });
          navigation.ouvrirModule(moduleId);
        }}
        ouvrirCredits={local ? () => navigation.allerA('credits') : undefined}
        ouvrirDettes={local ? () => navigation.allerA('dettes') : undefined}
        ouvrirCloture={ouvrirCloture}
        modifieeApresCloture={modifiee}
      />
    ),
    credits: reglements('clients'),
    dettes: reglements('fournisseurs'),
    dialogue: clotureOuverte && (
      <DialogueCloture
        lire={lire}
        utilisateur={utilisateur}
        devise={devise}
        structure={session.profil}
        fermer={() => definirClotureOuverte(false)}
        apresCloture={apresEcriture}
      />
    ),
    actionsModule(module) {
      const role = module.journee?.role;
      if (role === 'ventes' && local)
        return (
          <button type="button" className="zelvar-bouton" data-testid="bouton-credits-clients" onClick={() => navigation.allerA('credits')}>
            Crédits clients
          </button>
        );
      if (role === 'caisse' && ouvrirCloture)
        return (
          <button type="button" className="zelvar-bouton zelvar-primaire" data-testid="bouton-cloture-caisse" onClick={ouvrirCloture}>
            Clôture de caisse
          </button>
        );
      return null;
    },
    ficheAOuvrir(moduleId) {
      return demande && demande.moduleId === moduleId && demande.ouverture === navigation.etat.ouvertureModule ? demande.id : undefined;
    },
  };
}

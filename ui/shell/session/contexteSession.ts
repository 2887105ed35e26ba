import { createContext, useContext } from 'react';
import type { Compte, DemandeProprietaire, Permissions, ProfilOrganisation, ResultatConnexion } from '../../../app/accounts';
import type { CompteursAccueil } from '../accueil/compteurs';

export type EtatSession = 'chargement' | 'installation' | 'verrouille' | 'ouvert';

/** What the whole page reads about who is working and for which organisation. */
export interface SessionShell {
  etat: EtatSession;
  /** Start-up failure (database unreadable), shown under the loading text. */
  erreurDemarrage: string | null;
  /** The signed-in account; while locked, the last one (its theme still applies). */
  compte: Compte | null;
  permissions: Readonly<Permissions>;
  profil: ProfilOrganisation;
  /** Makes the given profile the current one (settings); storing it is the caller's business. */
  definirProfil(profil: ProfilOrganisation): void;
  /** Lock reason shown on the lock screen; empty while unlocked. */
  raison: string;
  comptes: readonly Compte[];
  relireComptes(): Promise<void>;
  compteurs: CompteursAccueil | null;
  recompter(): Promise<void>;
  connecter(identifiant: string, pin: string): Promise<ResultatConnexion>;
  verrouiller(raison?: string): void;
  installer(demande: DemandeProprietaire): Promise<void>;
  /** Always false here: collaborator pages come with their own session. */
  estCollaborateur: boolean;
}

export const ContexteSession = createContext<SessionShell | null>(null);

export function useSession(): SessionShell {
  const session = useContext(ContexteSession);
  if (!session) throw new Error('useSession hors du fournisseur de session');
  return session;
}

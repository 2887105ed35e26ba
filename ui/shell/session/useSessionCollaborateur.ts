import { createContext, useContext, useEffect, useMemo, useState } from 'react';
import type { Compte } from '../../../app/accounts/compte';
import { profilAvecDefauts } from '../../../app/accounts/profil';
import { permissionsRole } from '../../../app/accounts/roles';
import { enregistrerResolution } from '../../../exchange/conflits';
import { MESSAGES_ECHANGE } from '../../../exchange/messages';
import type { ClientCollaborateur, CompteCollaborateur } from '../../../lan_client/collaborateur/client';
import type { ResultatDetection } from '../../../lan_client/collaborateur/detection';
import { surveillerInactivite } from '../../../lan_client/collaborateur/inactivite';
import { compteursDepuisTables } from '../accueil/compteurs';
import type { SessionShell } from './contexteSession';

/** Every 4 seconds a collaborator's page replays its queue or refreshes the snapshot. */
export const INTERVALLE_SYNCHRONISATION_MS = 4_000;
export const MESSAGE_DECONNEXION_MANUELLE = "Vous avez été déconnecté de l'équipe.";

/** The collaborator client and what the page learnt at start-up, for the join screen and the banner. */
export interface PageCollaborateur {
  client: ClientCollaborateur;
  detection: ResultatDetection;
  /** Manual sign-out (banner, header, drawers). */
  deconnecter(): void;
}

export const ContexteCollaborateur = createContext<PageCollaborateur | null>(null);

export function useCollaborateur(): PageCollaborateur | null {
  return useContext(ContexteCollaborateur);
}

/** The service's public account, in the shape the shell reads accounts in (no digests here). */
function compteShell(c: CompteCollaborateur): Compte {
  return {
    ...c,
    nom_affiche: c.nom_complet,
    sel_hex: '',
    pin_hash_hex: '',
    actif: true,
    cree_le: typeof c.cree_le === 'string' ? c.cree_le : '',
  };
}

/** Redraws whenever the client's state changes. */
export function useEtatClient(client: ClientCollaborateur): number {
  const [, definir] = useState(client.version);
  useEffect(() => {
    definir(client.version);
    return client.abonner(() => definir(client.version));
  }, [client]);
  return client.version;
}

/** Changes whenever the mirror does: open lists reload. */
export function useSignalMiroir(client: ClientCollaborateur | null): number {
  const [signal, definir] = useState(0);
  useEffect(() => {
    if (!client) return undefined;
    let vu = client.miroir;
    return client.abonner(() => {
      if (client.miroir === vu) return;
      vu = client.miroir;
      definir((n) => n + 1);
    });
  }, [client]);
  return signal;
}

/**
 * A collaborator's page: the session comes from the LAN service, never from a local database.
 * Fills the shell's session (role, profile, counts from the mirror) and runs the sync loop, the
 * idle watch and the resolution of the service's version conflicts while signed in.
 */
export function useSessionCollaborateur(client: ClientCollaborateur): SessionShell {
  const version = useEtatClient(client);
  // A tab without a stored token has no session to resume: its first drawing is the join screen,
  // not a loading text followed by a second drawing.
  const [demarre, definirDemarre] = useState(() => !client.aSessionAReprendre());

  useEffect(() => {
    if (demarre) return undefined;
    let abandonne = false;
    void client.demarrer().finally(() => !abandonne && definirDemarre(true));
    return () => {
      abandonne = true;
    };
  }, [client, demarre]);

  // The loop also runs before sign-in: a start-up that met no network resumes with the stored token.
  useEffect(() => {
    if (!demarre) return undefined;
    let enCours = false;
    const minuterie = setInterval(() => {
      if (enCours) return;
      enCours = true;
      void client.tour().finally(() => (enCours = false));
    }, INTERVALLE_SYNCHRONISATION_MS);
    return () => clearInterval(minuterie);
  }, [client, demarre]);

  const connecte = client.compte !== null;
  useEffect(() => {
    if (!connecte) return undefined;
    // A fresh clock for each session: time spent on the join screen does not count.
    const arreter = surveillerInactivite({ fenetre: window, document }, (message) => void client.deconnecter(message));
    const retirer = enregistrerResolution('wifi', async (conflit, choix) => {
      const r = await client.resoudreConflit({ ...conflit, source: 'wifi' }, choix);
      return r.resolu
        ? { etat: 'resolu', message: MESSAGES_ECHANGE.conflitResolu(conflit.id, choix) }
        : { etat: 'abandonne', message: r.message ?? '' };
    });
    return () => {
      arreter();
      retirer();
    };
  }, [client, connecte]);

  const { compte, structure, miroir } = client;
  // Recounted when the mirror changes, not at every change of the client's state (each loop turn).
  const compteurs = useMemo(() => (miroir ? compteursDepuisTables(miroir) : null), [miroir]);
  return useMemo<SessionShell>(() => {
    const compteCourant = compte ? compteShell(compte) : null;
    return {
      etat: !demarre ? 'chargement' : compteCourant ? 'ouvert' : 'verrouille',
      erreurDemarrage: null,
      compte: compteCourant,
      permissions: permissionsRole(compteCourant?.role),
      profil: profilAvecDefauts(structure),
      // The profile is the owner's: nothing to set from here.
      definirProfil: () => undefined,
      raison: '',
      comptes: compteCourant ? [compteCourant] : [],
      relireComptes: async () => undefined,
      compteurs,
      // Counts follow the mirror; the sync loop keeps it current.
      recompter: async () => undefined,
      connecter: async () => ({ ok: false, message: '', viderPin: false }),
      verrouiller: () => void client.deconnecter(MESSAGE_DECONNEXION_MANUELLE),
      installer: async () => {
        throw new Error("L'installation se fait sur l'appareil du Propriétaire.");
      },
      estCollaborateur: true,
    };
    // `version` stands for every change of the client's state.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [client, demarre, version, compte, structure, compteurs]);
}

import { createContext, useCallback, useContext, useEffect, useMemo, useState } from 'react';
import { estDansHoteBureau } from '../app/hote/hote';
import type { SessionWifi, StatutWifi } from './documentsWifi';
import { INTERVALLE_SONDAGE_MS, serviceWifi, type ChangementsSondage } from './serviceWifi';

/** What the shell and the team screen share about the LAN service. */
export interface ServiceWifiShell {
  statut: StatutWifi;
  /** The team screen's message line (messages of the service and of the team actions). */
  message: string;
  definirMessage(message: string): void;
  /** Bumped when a poll wrote business records: open lists reload. */
  signalDonnees: number;
  basculer(): Promise<void>;
  revoquerAppareil(session: SessionWifi): Promise<void>;
  publierMaintenant(): Promise<void>;
  sonderMaintenant(): Promise<void>;
}

export const ContexteWifi = createContext<ServiceWifiShell | null>(null);

export function useWifi(): ServiceWifiShell | null {
  return useContext(ContexteWifi);
}

export interface OptionsServiceWifi {
  /** The owner's page is set up (signed in or locked): the poll runs in both. */
  pret: boolean;
  /** The journal's user: the signed-in account's identifier. */
  utilisateur: string;
  /** A poll wrote records (recount the home screen) or accounts (reload them). */
  surChangements(c: ChangementsSondage): void;
}

/**
 * The owner's LAN service for the whole page: asks the status once the first screen is up, then
 * polls every 2 seconds while the service runs, on every screen and while the session is locked.
 */
export function useServiceWifi({ pret, utilisateur, surChangements }: OptionsServiceWifi): ServiceWifiShell {
  const [statut, definirStatut] = useState<StatutWifi>(serviceWifi.statut);
  const [message, definirMessage] = useState('');
  const [signalDonnees, definirSignalDonnees] = useState(0);
  const [rappel] = useState(() => ({ surChangements }));
  rappel.surChangements = surChangements;

  useEffect(
    () =>
      serviceWifi.ecouter({
        statut: definirStatut,
        message: definirMessage,
        changements: (c) => {
          if (c.appliquees > 0) definirSignalDonnees((n) => n + 1);
          rappel.surChangements(c);
        },
      }),
    [rappel],
  );

  useEffect(() => {
    if (pret && estDansHoteBureau()) void serviceWifi.lireEtat();
  }, [pret]);

  const actif = pret && statut.actif && estDansHoteBureau();
  useEffect(() => {
    if (!actif) return undefined;
    const minuterie = setInterval(() => void serviceWifi.sonder(), INTERVALLE_SONDAGE_MS);
    return () => clearInterval(minuterie);
  }, [actif]);

  const basculer = useCallback(() => serviceWifi.basculer(utilisateur || 'proprietaire'), [utilisateur]);
  const revoquerAppareil = useCallback(
    (s: SessionWifi) => serviceWifi.revoquerAppareil(s, utilisateur || 'proprietaire'),
    [utilisateur],
  );
  const publierMaintenant = useCallback(() => serviceWifi.publierMaintenant().catch(() => undefined), []);
  const sonderMaintenant = useCallback(async () => {
    await serviceWifi.sonder();
  }, []);

  return useMemo(
    () => ({
      statut,
      message,
      definirMessage,
      signalDonnees,
      basculer,
      revoquerAppareil,
      publierMaintenant,
      sonderMaintenant,
    }),
    [statut, message, signalDonnees, basculer, revoquerAppareil, publierMaintenant, sonderMaintenant],
  );
}

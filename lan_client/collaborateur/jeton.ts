/** The tab's LAN session token, kept in session storage: a reload keeps it, closing the tab forgets it. */

import { stockageSession, type Stockage } from '../../app/plateforme/stockage-navigateur';
import type { StockageJeton } from './client';

export const CLE_JETON_WIFI = 'zelvar-wifi-secondary-token';

/** Storage failures are ignored: an unreadable token reads as none, a failed write is lost. */
export function jetonDeSession(stockage: Stockage | null = stockageSession()): StockageJeton {
  return {
    lire() {
      try {
        return stockage?.getItem(CLE_JETON_WIFI) || null;
      } catch {
        return null;
      }
    },
    ecrire(jeton) {
      try {
        stockage?.setItem(CLE_JETON_WIFI, jeton);
      } catch {
        // The session goes on in memory; a reload will ask to sign in again.
      }
    },
    effacer() {
      try {
        stockage?.removeItem(CLE_JETON_WIFI);
      } catch {
        // Nothing more can be done; the service ends the session on its side at sign-out.
      }
    },
  };
}

import { type Compte, enOrdreDeCle } from './compte';
import { effacerCle, ecrireCle, lireCle, stockageSession, type Stockage } from '../plateforme/stockage-navigateur';

/** The signed-in account of a window: session storage, so it survives a reload but not a restart. */
export const CLE_SESSION = 'zelvar-session-uid';

export function lireSessionUid(stockage: Stockage | null = stockageSession()): string | null {
  return lireCle(stockage, CLE_SESSION);
}

/** Without session storage the session simply does not survive a reload. */
export function ecrireSessionUid(id: string, stockage: Stockage | null = stockageSession()): void {
  ecrireCle(stockage, CLE_SESSION, id);
}

export function effacerSessionUid(stockage: Stockage | null = stockageSession()): void {
  effacerCle(stockage, CLE_SESSION);
}

export const RAISON_DEMARRAGE = 'Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.';

export type DecisionDemarrage =
  | { etat: 'installation' }
  | { etat: 'connecte'; compte: Compte }
  | { etat: 'verrouille'; compte: Compte; raison: string };

/** What start-up shows on the owner's installation, from the accounts and this window's session identity. */
export function decisionDemarrage(comptes: readonly Compte[], sessionUid: string | null): DecisionDemarrage {
  if (comptes.length === 0) return { etat: 'installation' };
  const ouvert = sessionUid ? comptes.find((c) => c.id === sessionUid && c.actif === true) : undefined;
  if (ouvert) return { etat: 'connecte', compte: ouvert };
  return { etat: 'verrouille', compte: enOrdreDeCle(comptes)[0], raison: RAISON_DEMARRAGE };
}

/**
 * What the collaborator client needs from the page (HTTP, the queue, the token's storage, the
 * clock) and what it answers the workspace: the account it holds, a change's outcome, its texts.
 */

import type { FicheStockee } from '../../app/store';
import type { FileOperations } from './fileDifferee';
import type { ConflitWifi } from './rejeu';
import type { RepriseAnticipee } from './reprise';
import type { Transport } from './service';

/** Where the tab keeps its token (session storage: this tab only). */
export interface StockageJeton {
  lire(): string | null;
  ecrire(jeton: string): void;
  effacer(): void;
}

export interface DependancesClient {
  transport: Transport;
  /** Where the snapshot is downloaded from (a reader off the page's thread); `transport` otherwise. */
  transportInstantane?: Transport;
  file: FileOperations;
  jeton: StockageJeton;
  /** Hands version conflicts to the conflict dialog's queue. */
  signalerConflits(conflits: ConflitWifi[]): void;
  maintenant(): Date;
  nouvelUuid(): string;
  /** The start-up download the page's entry may already have sent with the stored token. */
  reprise?: RepriseAnticipee | null;
}

/** The public account the service sends (no digests). */
export interface CompteCollaborateur {
  id: string;
  identifiant: string;
  nom_complet: string;
  role: string;
  [cle: string]: unknown;
}

export interface ResultatChangement {
  ok: boolean;
  record?: FicheStockee;
  message?: string;
  conflit?: boolean;
  horsLigne?: boolean;
}

export const MESSAGE_HORS_LIGNE = 'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.';
export const MESSAGE_FILE_INDISPONIBLE = 'Hors ligne : impossible de conserver cette opération sur cet appareil.';
export const MESSAGE_CONFLIT = 'Conflit de version détecté (HTTP 409) : choisissez la version à conserver.';
export const MESSAGE_EN_SUSPENS =
  "Modification gardée sur cet appareil : elle attend le choix de version du conflit en cours sur cette fiche.";
export const MESSAGE_RESEAU_DEMARRAGE = 'Réseau Wi-Fi temporairement inaccessible.';
export const MESSAGE_AUTRE_INSTALLATION = (n: number) =>
  `${n} opération(s) en attente ont été faites pour un autre appareil maître : elles ne sont pas envoyées à celui-ci. Reconnectez-vous à l'appareil maître d'origine pour les synchroniser.`;

/** The owner's installation a service answer names, or null when it does not say. */
export function installationDe(json: Record<string, unknown>): string | null {
  const id = json.identifiant_installation;
  return typeof id === 'string' && id !== '' ? id : null;
}

export function estCompte(v: unknown): v is CompteCollaborateur {
  const c = v as Partial<CompteCollaborateur> | null;
  return c !== null && typeof c === 'object' && typeof c.id === 'string' && typeof c.identifiant === 'string';
}

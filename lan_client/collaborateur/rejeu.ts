/**
 * Replaying the queue: the signed-in account's waiting operations are sent one after the other, in
 * the order they were made, each removed from the queue once the service's answer settled it. Only
 * one replay runs at a time; an operation queued while it runs is picked up by it.
 */

import type { FicheStockee } from '../../app/store';
import type { FileOperations } from './fileDifferee';
import { estFiche } from './miroir';
import type { OperationFile } from './operation';
import type { ResultatMutation } from './reponse';

/** Sends one mutation to the service and reads its answer; never throws (a failure is `horsLigne`). */
export type EnvoiMutation = (operation: OperationFile, force: boolean) => Promise<ResultatMutation>;

/** A version conflict handed to the conflict dialog: this browser's version against the owner's. */
export interface ConflitWifi {
  table: string;
  id: string;
  local: FicheStockee;
  distant: FicheStockee;
  source: 'wifi';
}

export interface BilanRejeu {
  /** Operations the service accepted (or had already recorded). */
  livrees: number;
  /** The network failed: the operation that failed and every later one are still queued. */
  horsLigne: boolean;
  /** The session was refused (401): the replay stopped and the queue is left as it is. */
  revoque: string | null;
  /** Refusals of queued operations (bad request, role), which left the queue: shown to the user. */
  refus: string[];
  conflits: ConflitWifi[];
  /** The queue could not be read or updated: the replay stopped there. */
  erreurStockage: string | null;
  /** What the service answered to each operation sent, by `op_uuid`. */
  resultats: Map<string, ResultatMutation>;
}

const MESSAGE_STOCKAGE = 'Brouillons locaux inaccessibles : synchronisation interrompue.';

export class RejeuBrouillons {
  private enCours: Promise<BilanRejeu> | null = null;
  private relancer = false;

  constructor(private readonly file: FileOperations) {}

  /** Replays the account's queue; a call during a running replay joins it (and makes it look again at the end). */
  rejouer(compte_id: string, envoyer: EnvoiMutation): Promise<BilanRejeu> {
    if (this.enCours) {
      this.relancer = true;
      return this.enCours;
    }
    const bilan: BilanRejeu = { livrees: 0, horsLigne: false, revoque: null, refus: [], conflits: [], erreurStockage: null, resultats: new Map() };
    this.enCours = (async () => {
      try {
        do {
          this.relancer = false;
          await this.passe(compte_id, envoyer, bilan);
        } while (this.relancer && !bilan.horsLigne && bilan.revoque === null && bilan.erreurStockage === null);
        return bilan;
      } finally {
        this.enCours = null;
      }
    })();
    return this.enCours;
  }

  private async passe(compte_id: string, envoyer: EnvoiMutation, bilan: BilanRejeu): Promise<void> {
    for (;;) {
      let operation: OperationFile | undefined;
      try {
        operation = await this.file.premiere(compte_id);
      } catch {
        bilan.erreurStockage = MESSAGE_STOCKAGE;
        return;
      }
      if (!operation) return;
      // The transport reports failures as values; a throw is read as the network failing.
      const resultat = await envoyer(operation, false).catch((): ResultatMutation => ({ issue: 'horsLigne', erreur: '' }));
      bilan.resultats.set(operation.op_uuid, resultat);
      switch (resultat.issue) {
        case 'horsLigne':
          bilan.horsLigne = true;
          return;
        case 'revoque':
          bilan.revoque = resultat.erreur;
          return;
        case 'accepte':
          bilan.livrees++;
          break;
        case 'conflit':
          if (operation.type === 'upsert' && estFiche(operation.record) && estFiche(resultat.current)) {
            const local = operation.record;
            bilan.conflits.push({ table: operation.table, id: local.id, local, distant: resultat.current, source: 'wifi' });
          } else {
            bilan.refus.push(resultat.erreur);
          }
          break;
        case 'refuse':
          bilan.refus.push(resultat.erreur);
          break;
      }
      try {
        await this.file.retirer([operation.op_uuid]);
      } catch {
        // Left in the queue: the service recognises its op_uuid if it is sent again.
        bilan.erreurStockage = MESSAGE_STOCKAGE;
        return;
      }
    }
  }
}

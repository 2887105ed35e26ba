/**
 * Replaying the queue: the signed-in account's waiting operations are sent one after the other, in
 * the order they were made, each removed from the queue once the service's answer settled it. Only
 * one replay runs at a time; an operation queued while it runs is picked up by it.
 *
 * A version conflict holds the record back: its operation and every later one on that record stay
 * queued, unsent, until the collaborator has chosen a version; sending them would overwrite the
 * owner's change before anyone chose.
 */

import type { FicheStockee } from '../../app/store';
import { versionEnregistrement } from '../../app/store/enveloppe';
import type { FileOperations } from './fileDifferee';
import { estFiche } from './miroir';
import { cleFiche, cleOperation, pourInstallation, type OperationFile } from './operation';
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
  /** Operations queued for another installation than the service's: kept, not sent. */
  autreInstallation: number;
}

export function bilanVide(): BilanRejeu {
  return { livrees: 0, horsLigne: false, revoque: null, refus: [], conflits: [], erreurStockage: null, resultats: new Map(), autreInstallation: 0 };
}

const MESSAGE_STOCKAGE = 'Brouillons locaux inaccessibles : synchronisation interrompue.';

/** The latest local version of the record among `operations` from `depuis` on: what keeping it would send. */
function derniereVersionLocale(operations: readonly OperationFile[], depuis: number, cle: string): FicheStockee | undefined {
  let fiche: FicheStockee | undefined;
  for (let i = depuis; i < operations.length; i++) {
    const o = operations[i];
    if (o.type === 'upsert' && cleOperation(o) === cle && estFiche(o.record)) fiche = o.record;
  }
  return fiche;
}

export class RejeuBrouillons {
  private enCours: Promise<BilanRejeu> | null = null;
  private relancer = false;
  /** Records whose conflict waits for the collaborator's choice, by `cleFiche`: nothing of theirs is sent. */
  private readonly suspendues = new Map<string, ConflitWifi>();

  constructor(private readonly file: FileOperations) {}

  estSuspendue(table: string, id: string | undefined): boolean {
    return this.suspendues.has(cleFiche(table, id));
  }

  /** The conflict was settled: the record's operations may go again. */
  lever(table: string, id: string): void {
    this.suspendues.delete(cleFiche(table, id));
  }

  /** Every held record is tried again: their conflicts come back to the dialog (after "Reporter", or a new session). */
  leverTout(): void {
    this.suspendues.clear();
  }

  /**
   * Replays the account's queue to the service of `installation` (null: it does not say); a call
   * during a running replay joins it (and makes it look again at the end).
   */
  rejouer(compte_id: string, envoyer: EnvoiMutation, installation: string | null = null): Promise<BilanRejeu> {
    if (this.enCours) {
      this.relancer = true;
      return this.enCours;
    }
    const bilan = bilanVide();
    const passe = new Passe();
    this.enCours = (async () => {
      try {
        do {
          this.relancer = false;
          await this.passe(compte_id, envoyer, installation, bilan, passe);
        } while (this.relancer && !bilan.horsLigne && bilan.revoque === null && bilan.erreurStockage === null);
        return bilan;
      } finally {
        this.enCours = null;
      }
    })();
    return this.enCours;
  }

  private async passe(compte_id: string, envoyer: EnvoiMutation, installation: string | null, bilan: BilanRejeu, passe: Passe): Promise<void> {
    for (;;) {
      let operations: OperationFile[];
      try {
        operations = (await this.file.lister(compte_id)).filter((o) => !passe.vues.has(o.op_uuid));
      } catch {
        bilan.erreurStockage = MESSAGE_STOCKAGE;
        return;
      }
      if (operations.length === 0) return;
      for (const [rang, operation] of operations.entries()) {
        passe.vues.add(operation.op_uuid);
        if (!pourInstallation(operation, installation)) {
          // Made for another owner's installation: never sent to this one, kept for its own.
          bilan.autreInstallation++;
          continue;
        }
        const cle = cleOperation(operation);
        if (this.suspendues.has(cle)) continue;
        const resultat = await passe.envoyer(envoyer, operation, cle);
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
              const local = derniereVersionLocale(operations, rang, cle) ?? operation.record;
              const conflit: ConflitWifi = { table: operation.table, id: local.id, local, distant: resultat.current, source: 'wifi' };
              this.suspendues.set(cle, conflit);
              bilan.conflits.push(conflit);
              continue; // stays queued until the choice is made
            }
            bilan.refus.push(resultat.erreur);
            break;
          case 'refuse':
            bilan.refus.push(resultat.erreur);
            break;
        }
        try {
          if (resultat.issue === 'accepte') {
            const version = passe.confirmer(cle, operation.op_uuid, resultat.json.record);
            const suivantes = operations.slice(rang + 1).filter((o) => cleOperation(o) === cle).map((o) => o.op_uuid);
            if (version !== undefined) await this.file.rebaser(suivantes, version);
          }
          await this.file.retirer([operation.op_uuid]);
        } catch {
          // Left in the queue: the service recognises its op_uuid if it is sent again.
          bilan.erreurStockage = MESSAGE_STOCKAGE;
          return;
        }
      }
    }
  }
}

/** What one replay learnt of the service's versions, record by record. */
class Passe {
  /** Operations already handled (sent, or held back) in this replay. */
  readonly vues = new Set<string>();
  /** The version the service gave this replay's last accepted change of each record. */
  private readonly versions = new Map<string, number>();
  /** `op_uuid`s of this replay's accepted changes, by record. */
  private readonly propres = new Map<string, Set<string>>();

  confirmer(cle: string, op_uuid: string, record: unknown): number | undefined {
    const propres = this.propres.get(cle) ?? new Set<string>();
    propres.add(op_uuid);
    this.propres.set(cle, propres);
    const version = estFiche(record) ? versionEnregistrement(record.version_enregistrement) : undefined;
    if (version !== undefined) this.versions.set(cle, version);
    return version;
  }

  /**
   * Sends on the version the service confirmed for this record's earlier change, when there was
   * one in this replay. A 409 whose current record is this replay's own earlier change (its answer
   * carried no record: a repeat) is no conflict: sent once more on that version.
   */
  async envoyer(envoyer: EnvoiMutation, operation: OperationFile, cle: string): Promise<ResultatMutation> {
    const base = this.versions.get(cle);
    const aEnvoyer = operation.type === 'upsert' && base !== undefined ? { ...operation, base_version: base } : operation;
    // The transport reports failures as values; a throw is read as the network failing.
    const envoi = (o: OperationFile) => envoyer(o, false).catch((): ResultatMutation => ({ issue: 'horsLigne', erreur: '' }));
    const resultat = await envoi(aEnvoyer);
    if (resultat.issue !== 'conflit' || aEnvoyer.type !== 'upsert' || !estFiche(resultat.current)) return resultat;
    const actuelle = resultat.current;
    const version = versionEnregistrement(actuelle.version_enregistrement);
    if (version === undefined || !this.propres.get(cle)?.has(String(actuelle.op_uuid))) return resultat;
    return envoi({ ...aEnvoyer, base_version: version });
  }
}

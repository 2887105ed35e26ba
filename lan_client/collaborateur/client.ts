/**
 * The collaborator client: its session (`SessionCollaborateur`) plus the changes it sends as
 * mutations or queues while the network is away, the queue's replay to the owner's installation
 * it was made for, and the settling of version conflicts.
 */

import { operationGardee } from './conflitWifi';
import { MESSAGE_AUTRE_INSTALLATION, MESSAGE_CONFLIT, MESSAGE_EN_SUSPENS, MESSAGE_FILE_INDISPONIBLE, MESSAGE_HORS_LIGNE, installationDe, type DependancesClient, type ResultatChangement } from './contrat';
import { appliquerOperation, estFiche } from './miroir';
import { construireOperation, idOperation, type Changement, type OperationFile } from './operation';
import { bilanVide, RejeuBrouillons, type BilanRejeu, type ConflitWifi } from './rejeu';
import { lireReponse, type ResultatMutation } from './reponse';
import { demanderInfo, envoyerMutation } from './service';
import { SessionCollaborateur } from './session';

export {
  estCompte,
  installationDe,
  MESSAGE_AUTRE_INSTALLATION,
  MESSAGE_CONFLIT,
  MESSAGE_EN_SUSPENS,
  MESSAGE_FILE_INDISPONIBLE,
  MESSAGE_HORS_LIGNE,
  MESSAGE_RESEAU_DEMARRAGE,
  type CompteCollaborateur,
  type DependancesClient,
  type ResultatChangement,
  type StockageJeton,
} from './contrat';

export class ClientCollaborateur extends SessionCollaborateur {
  private readonly rejeu: RejeuBrouillons;
  /** Changes go to the service one after the other, in the order they were made. */
  private sequence: Promise<unknown> = Promise.resolve();

  constructor(d: DependancesClient) {
    super(d);
    this.rejeu = new RejeuBrouillons(d.file);
  }

  /** The workspace's write path on collaborator pages. */
  muter(changement: Changement): Promise<ResultatChangement> {
    const suite = this.sequence.then(() => this.muterDansLOrdre(changement));
    this.sequence = suite.catch(() => undefined);
    return suite;
  }

  private async muterDansLOrdre(changement: Changement): Promise<ResultatChangement> {
    const jeton = this.jeton;
    const compte = this.compte;
    if (!jeton || !compte) return { ok: false, message: 'Session Wi-Fi non active.' };
    const operation = construireOperation(changement, compte.id, this.d.maintenant(), this.d.nouvelUuid);
    let attente: number;
    try {
      attente = await this.d.file.compter(compte.id);
    } catch {
      attente = 0;
    }
    if (attente > 0) {
      // Older changes wait: this one goes behind them, never ahead.
      if (!(await this.mettreEnFile(operation))) return { ok: false, message: MESSAGE_FILE_INDISPONIBLE };
      const bilan = await this.rejouer();
      const resultat = bilan.resultats.get(operation.op_uuid);
      if (!resultat && !bilan.horsLigne && this.rejeu.estSuspendue(operation.table, idOperation(operation))) {
        return { ok: true, record: operation.record, message: MESSAGE_EN_SUSPENS };
      }
      if (!resultat) return { ok: true, horsLigne: true, record: operation.record, message: MESSAGE_HORS_LIGNE };
      return this.resultatChangement(operation, resultat, true);
    }
    const resultat = await envoyerMutation(this.d.transport, jeton, operation, false);
    return this.resultatChangement(operation, resultat, false);
  }

  private async resultatChangement(operation: OperationFile, resultat: ResultatMutation, rejoue: boolean): Promise<ResultatChangement> {
    switch (resultat.issue) {
      case 'revoque':
        if (!rejoue) this.terminerSession(resultat.erreur || 'Session révoquée ou expirée par le Propriétaire.');
        return { ok: false, message: resultat.erreur };
      case 'horsLigne':
        this.enLigne = false;
        if (!(await this.mettreEnFile(operation))) return { ok: false, message: MESSAGE_FILE_INDISPONIBLE };
        return { ok: true, horsLigne: true, record: operation.record, message: MESSAGE_HORS_LIGNE };
      case 'conflit':
        if (!rejoue && operation.type === 'upsert' && estFiche(operation.record) && estFiche(resultat.current)) {
          const local = operation.record;
          this.d.signalerConflits([{ table: operation.table, id: local.id, local, distant: resultat.current, source: 'wifi' }]);
        }
        return { ok: false, conflit: true, message: MESSAGE_CONFLIT };
      case 'accepte': {
        this.enLigne = true;
        if (!rejoue) await this.rafraichir();
        const record = estFiche(resultat.json.record) ? resultat.json.record : operation.record;
        return { ok: true, record };
      }
      case 'refuse':
        return { ok: false, message: resultat.erreur };
    }
  }

  /** Stores the operation (committed before answering) and shows it in the mirror. */
  private async mettreEnFile(operation: OperationFile): Promise<boolean> {
    try {
      await this.d.file.ajouter(this.installation === null ? operation : { ...operation, installation: this.installation });
    } catch {
      return false;
    }
    if (this.miroir) this.miroir = appliquerOperation(this.miroir, operation);
    this.cleMiroir = null;
    if (this.compte) this.enAttente = await this.d.file.compter(this.compte.id).catch(() => this.enAttente + 1);
    this.signaler();
    return true;
  }

  /**
   * Replays the signed-in account's queue, then refreshes when the network held. The service is
   * asked first which installation it is: what was queued for another one is kept, never sent here.
   */
  async rejouer(): Promise<BilanRejeu> {
    const jeton = this.jeton;
    const compte = this.compte;
    if (!jeton || !compte) return bilanVide();
    const info = lireReponse(await demanderInfo(this.d.transport));
    if (!info.service) {
      this.enLigne = false;
      await this.operationsEnAttente();
      this.signaler();
      return { ...bilanVide(), horsLigne: true };
    }
    const installation = installationDe(info.json);
    const bilan = await this.rejeu.rejouer(compte.id, (op, force) => envoyerMutation(this.d.transport, jeton, op, force), installation);
    if (jeton !== this.jeton) return bilan;
    if (bilan.revoque !== null) {
      this.terminerSession(bilan.revoque || 'Session révoquée ou expirée.');
      return bilan;
    }
    if (bilan.conflits.length > 0) this.d.signalerConflits(bilan.conflits);
    const aMontrer = [
      ...bilan.refus,
      ...(bilan.erreurStockage ? [bilan.erreurStockage] : []),
      ...(bilan.autreInstallation > 0 ? [MESSAGE_AUTRE_INSTALLATION(bilan.autreInstallation)] : []),
    ];
    if (aMontrer.length > 0) this.message = aMontrer.join(' ');
    if (bilan.horsLigne) {
      this.enLigne = false;
      await this.operationsEnAttente();
      this.signaler();
    } else {
      await this.rafraichir();
    }
    return bilan;
  }

  /**
   * One turn of the sync loop, or the banner's "Synchroniser" (`manuel`): that one also tries the
   * records held back by a conflict, so a postponed conflict comes back to the dialog.
   */
  async tour(manuel = false): Promise<void> {
    if (manuel) this.rejeu.leverTout();
    let repris = false;
    if (!this.jeton) {
      // A start-up that met no network retries with the stored token, and sends what waited meanwhile.
      if (!this.d.jeton.lire()) return;
      await this.demarrer();
      if (!this.jeton) return;
      repris = true;
    }
    const attente = this.compte ? await this.d.file.compter(this.compte.id).catch(() => 0) : 0;
    if (attente > 0) await this.rejouer();
    else if (!repris) await this.rafraichir();
  }

  /**
   * Settles a version conflict in the signed-in session. Keeping the local version sends this
   * phone's latest version of the record (its last waiting change, else the conflict's) over the
   * owner's, forced, on the owner's version; either way the record's waiting operations go and the
   * snapshot is fetched again. Throws when the service could not be reached: the conflict stays.
   */
  async resoudreConflit(conflit: ConflitWifi, choix: 'local' | 'distant'): Promise<{ resolu: boolean; message?: string }> {
    const jeton = this.jeton;
    const compte = this.compte;
    if (!jeton || !compte) return { resolu: false, message: 'Session Wi-Fi non active.' };
    if (choix === 'local') {
      const enFile = await this.d.file.lister(compte.id).catch((): OperationFile[] => []);
      const operation = operationGardee(conflit, enFile, compte.id, this.d.maintenant(), this.d.nouvelUuid);
      const r = await envoyerMutation(this.d.transport, jeton, operation, true);
      if (r.issue === 'horsLigne') {
        this.enLigne = false;
        this.signaler();
        throw new Error(r.erreur);
      }
      if (r.issue === 'revoque') {
        this.terminerSession(r.erreur || 'Session révoquée ou expirée.');
        return { resolu: false, message: r.erreur };
      }
      if (r.issue !== 'accepte') return { resolu: false, message: r.erreur };
    }
    await this.d.file.retirerFiche(compte.id, conflit.table, conflit.id).catch(() => {
      // Left queued: the next replay sends it and the service answers with a conflict again.
    });
    this.rejeu.lever(conflit.table, conflit.id);
    await this.rafraichir();
    return { resolu: true };
  }

  override terminerSession(message: string): void {
    this.rejeu.leverTout();
    super.terminerSession(message);
  }
}

/**
 * The collaborator's session against the LAN service: the token, the signed-in account, the
 * mirror of the owner's tables, changes sent as mutations or queued while the network is away,
 * and the end of the session. Screens read its state and subscribe to its changes; everything it
 * talks to (HTTP, the queue's database, the token's storage, the clock) is given to it.
 */

import type { FicheStockee } from '../../app/store';
import { versionEnregistrement } from '../../app/store/enveloppe';
import type { FileOperations } from './fileDifferee';
import { appliquerOperation, estFiche, miroirDepuisInstantane, type Miroir } from './miroir';
import { construireOperation, idOperation, pourInstallation, type Changement, type OperationFile } from './operation';
import { bilanVide, RejeuBrouillons, type BilanRejeu, type ConflitWifi } from './rejeu';
import type { RepriseAnticipee } from './reprise';
import { lireReponse, type ResultatMutation } from './reponse';
import { demanderInfo, envoyerMutation, seDeconnecter, telechargerInstantane, type Transport } from './service';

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

export class ClientCollaborateur {
  jeton: string | null = null;
  compte: CompteCollaborateur | null = null;
  structure: unknown = undefined;
  miroir: Miroir | null = null;
  enLigne = true;
  /** Shown on the join screen (end of session), or under the banner while signed in. */
  message: string | null = null;
  /** How many of the signed-in account's operations wait in the queue. */
  enAttente = 0;
  /** Changes at every change of the state above: screens compare it to redraw. */
  version = 0;
  /** The owner's installation the service last said it was (null until one said). */
  installation: string | null = null;

  private readonly rejeu: RejeuBrouillons;
  /** Revision and waiting operations the mirror was built from. */
  private cleMiroir: string | null = null;
  private readonly abonnes = new Set<() => void>();
  /** Changes go to the service one after the other, in the order they were made. */
  private sequence: Promise<unknown> = Promise.resolve();

  constructor(private readonly d: DependancesClient) {
    this.rejeu = new RejeuBrouillons(d.file);
  }

  /** The service's calls, for the join screen (before any session exists). */
  get transport(): Transport {
    return this.d.transport;
  }

  private get transportInstantane(): Transport {
    return this.d.transportInstantane ?? this.d.transport;
  }

  abonner(abonne: () => void): () => void {
    this.abonnes.add(abonne);
    return () => this.abonnes.delete(abonne);
  }

  private signaler(): void {
    this.version++;
    for (const a of this.abonnes) a();
  }

  /** Whether the tab holds a token that `demarrer` would resume a session from. */
  aSessionAReprendre(): boolean {
    return Boolean(this.d.jeton.lire());
  }

  /**
   * Resumes the tab's session from its stored token. Only a refusal of the service removes the
   * token: without network the join screen says so and the next loop turn tries again.
   */
  async demarrer(): Promise<void> {
    const jeton = this.d.jeton.lire();
    if (!jeton) return;
    const r = await (this.d.reprise?.prendre(jeton) ?? telechargerInstantane(this.transportInstantane, jeton));
    if (r.ok && estCompte(r.json.compte)) {
      this.jeton = jeton;
      this.compte = r.json.compte;
      this.message = null;
      await this.appliquerInstantane(r.json);
    } else if (!r.ok && r.revoque) {
      this.d.jeton.effacer();
      this.message = r.erreur;
    } else {
      this.enLigne = false;
      this.message = MESSAGE_RESEAU_DEMARRAGE;
    }
    this.signaler();
  }

  /** After a successful sign-in. */
  async ouvrirSession(jeton: string, compte: CompteCollaborateur, structure: unknown): Promise<void> {
    this.d.jeton.ecrire(jeton);
    this.jeton = jeton;
    this.compte = compte;
    this.structure = structure;
    this.message = null;
    this.signaler();
    await this.rafraichir();
  }

  async rafraichir(): Promise<void> {
    const jeton = this.jeton;
    if (!jeton) return;
    const r = await telechargerInstantane(this.transportInstantane, jeton);
    if (jeton !== this.jeton) return;
    if (!r.ok && r.revoque) return this.terminerSession(r.erreur || 'Votre session a été révoquée ou a expiré.');
    if (!r.ok) {
      this.enLigne = false;
    } else {
      this.enLigne = true;
      if (estCompte(r.json.compte)) this.compte = r.json.compte;
      await this.appliquerInstantane(r.json);
    }
    this.signaler();
  }

  /** Takes the snapshot's profile and tables; an answer of the wrong shape leaves the last good mirror. */
  private async appliquerInstantane(json: Record<string, unknown>): Promise<void> {
    this.installation = installationDe(json) ?? this.installation;
    if (json.structure !== undefined) this.structure = json.structure;
    if (json.tables === undefined || !this.compte) return;
    const enAttente = await this.operationsEnAttente();
    // The same revision with the same waiting operations gives the same mirror: lists need not reload.
    const cle = typeof json.revision === 'number' ? `${json.revision}|${enAttente.map((o) => o.op_uuid).join(',')}` : null;
    if (cle !== null && cle === this.cleMiroir && this.miroir) return;
    const miroir = miroirDepuisInstantane(json.tables, enAttente);
    if (miroir) {
      this.miroir = miroir;
      this.cleMiroir = cle;
    }
  }

  /** The account's waiting operations for this service's installation (the mirror shows those). */
  private async operationsEnAttente(): Promise<OperationFile[]> {
    if (!this.compte) return [];
    try {
      const ops = await this.d.file.lister(this.compte.id);
      this.enAttente = ops.length;
      return ops.filter((o) => pourInstallation(o, this.installation));
    } catch {
      // Unreadable queue: the mirror shows the owner's data alone; the replay reports the failure.
      return [];
    }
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
      const derniere = enFile.filter((o) => o.table === conflit.table && idOperation(o) === conflit.id).at(-1);
      const changement: Changement =
        derniere?.type === 'delete'
          ? { type: 'delete', table: conflit.table, id: conflit.id }
          : {
              type: 'upsert',
              table: conflit.table,
              record: derniere?.record ?? conflit.local,
              base_version: versionEnregistrement(conflit.distant.version_enregistrement) ?? 1,
            };
      const operation = construireOperation(changement, compte.id, this.d.maintenant(), this.d.nouvelUuid);
      operation.op_uuid = this.d.nouvelUuid();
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

  terminerSession(message: string): void {
    this.rejeu.leverTout();
    this.d.jeton.effacer();
    this.jeton = null;
    this.compte = null;
    this.miroir = null;
    this.cleMiroir = null;
    this.enAttente = 0;
    this.message = message;
    this.signaler();
  }

  /** Manual, idle or hidden-page sign-out: the service is told, whatever it answers. */
  async deconnecter(message: string): Promise<void> {
    const jeton = this.jeton;
    this.d.jeton.effacer();
    this.terminerSession(message);
    if (jeton) await seDeconnecter(this.d.transport, jeton);
  }
}

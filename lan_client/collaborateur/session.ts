/**
 * The collaborator's session against the LAN service: the token, the signed-in account, the
 * mirror of the owner's tables (this browser's waiting changes laid over it) and the end of the
 * session. Screens read its state and subscribe to its changes; everything it talks to (HTTP, the
 * queue's database, the token's storage, the clock) is given to it. Changes, the queue's replay
 * and conflicts are `ClientCollaborateur`'s.
 */

import { estCompte, installationDe, MESSAGE_RESEAU_DEMARRAGE, type CompteCollaborateur, type DependancesClient } from './contrat';
import { miroirDepuisInstantane, type Miroir } from './miroir';
import { pourInstallation, type OperationFile } from './operation';
import { seDeconnecter, telechargerInstantane, type Transport } from './service';

export class SessionCollaborateur {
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

  /** Revision and waiting operations the mirror was built from. */
  protected cleMiroir: string | null = null;
  private readonly abonnes = new Set<() => void>();

  constructor(protected readonly d: DependancesClient) {}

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

  protected signaler(): void {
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
  protected async operationsEnAttente(): Promise<OperationFile[]> {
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

  terminerSession(message: string): void {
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

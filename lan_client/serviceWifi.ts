import { estApplicationInstallee, estDansHoteBureau } from '../app/hote/hote';
import { ajouterJournal } from '../app/store';
import { type Acquittement, type SessionWifi, STATUT_DEFAUT, type StatutWifi } from './documentsWifi';
import { arreterWifi, demarrerWifi, etatWifi, publierWifiEnParties, revoquerAppareilWifi, tirerWifi } from './pontWifi';
import { construireSnapshotEnParties, memesDonnees, type SnapshotEnParties, tailleSnapshot, texteSansTables, texteSnapshot } from './snapshot';
import { appliquerTirage, prendreModificationStore, suivreTirage } from './sondage';

export const INTERVALLE_SONDAGE_MS = 2_000;

/** Names of the user timings this service leaves in the page's performance timeline. */
export const MESURES = Object.freeze({
  construction: 'ferrolia-wifi-construction',
  publication: 'ferrolia-wifi-publication',
  sondage: 'ferrolia-wifi-sondage',
});

/** Keeps only the latest of each: a poll every 2 seconds must not grow the timeline. */
function mesurer(nom: string, debut: number, fin: number, octets?: number): void {
  try {
    performance.clearMeasures(nom);
    performance.measure(nom, { start: debut, end: fin, detail: { octets } });
  } catch {
    // A timeline that refuses entries only costs the benchmark its figure.
  }
}

export const MESSAGES_WIFI = Object.freeze({
  sansHote:
    "Le serveur Wi-Fi local intégré s'exécute nativement sur l'application Windows (.exe) et Android (.apk). En aperçu navigateur, utilisez les paquets de synchronisation (.json) ou lancez l'application installée.",
  arrete: 'Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.',
  actif: (url: string) =>
    `Partage Wi-Fi local actif sur ${url}. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.`,
  portChange: (precedent: number, port: number) =>
    `Le port ${precedent} utilisé jusqu'ici était occupé : le partage écoute maintenant sur le port ${port}. Les liens et QR Codes déjà partagés ne mènent plus ici : partagez de nouveau l'invitation.`,
  echecBascule: (erreur: string) => `Impossible de basculer le serveur Wi-Fi local : ${erreur}`,
  appareilRevoque: (nom: string) => `Appareil « ${nom} » déconnecté et révoqué immédiatement.`,
});

/** What a poll changed here, for the shell and the screens to reload. */
export interface ChangementsSondage {
  appliquees: number;
  comptes: boolean;
  invitations: boolean;
  messages: string[];
}

export interface EcouteurWifi {
  statut?(statut: StatutWifi): void;
  message?(message: string): void;
  changements?(c: ChangementsSondage): void;
}

function texte(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

/** The label of a connected device as the owner reads it. */
export function nomAppareil(s: Pick<SessionWifi, 'identifiant' | 'device_label'>): string {
  return `${s.identifiant} (${s.device_label})`;
}

/**
 * The owner's side of the LAN service: status, start and stop, publication of the owner's data,
 * the pull of collaborators' changes (never two at once) and device revocation.
 */
export class ServiceWifi {
  private statutCourant: StatutWifi = { ...STATUT_DEFAUT };
  private sondageEnCours = false;
  private aAcquitter: Acquittement = { op_uuids: [], comptes: false, invitations: false };
  private dernierPublie: SnapshotEnParties | null = null;
  // Publications one after the other: each replaces the host's copy whole, the newest last.
  private publications: Promise<void> = Promise.resolve();
  private readonly ecouteurs = new Set<EcouteurWifi>();

  get statut(): StatutWifi {
    return this.statutCourant;
  }

  get enCours(): boolean {
    return this.sondageEnCours;
  }

  ecouter(e: EcouteurWifi): () => void {
    this.ecouteurs.add(e);
    return () => this.ecouteurs.delete(e);
  }

  private definirStatut(s: StatutWifi): void {
    this.statutCourant = s;
    for (const e of this.ecouteurs) e.statut?.(s);
  }

  private annoncer(message: string): void {
    for (const e of this.ecouteurs) e.message?.(message);
  }

  /** Start-up: a service left running by an earlier page shows as active. */
  async lireEtat(): Promise<StatutWifi> {
    if (!estDansHoteBureau()) return this.statutCourant;
    const s = await etatWifi();
    this.definirStatut(s);
    return s;
  }

  /** The team screen's switch; `utilisateur` is written into the journal. */
  async basculer(utilisateur: string): Promise<void> {
    if (!estApplicationInstallee() || !estDansHoteBureau()) {
      this.annoncer(MESSAGES_WIFI.sansHote);
      return;
    }
    try {
      if (this.statutCourant.actif) {
        await arreterWifi();
        this.definirStatut({ ...STATUT_DEFAUT });
        await ajouterJournal(utilisateur, 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete');
        this.annoncer(MESSAGES_WIFI.arrete);
      } else {
        const snapshot = await construireSnapshotEnParties();
        const s = await demarrerWifi(texteSnapshot(snapshot));
        this.dernierPublie = snapshot;
        this.definirStatut(s);
        await ajouterJournal(utilisateur, 'DEMARRAGE_WIFI_LOCAL', s.url_base, 'actif');
        const message = MESSAGES_WIFI.actif(s.url_base);
        this.annoncer(s.port_precedent ? `${message} ${MESSAGES_WIFI.portChange(s.port_precedent, s.port)}` : message);
      }
    } catch (e) {
      this.annoncer(MESSAGES_WIFI.echecBascule(texte(e)));
    }
  }

  /** Builds the owner's data and hands it to the service, unless the service already holds exactly that. */
  publierMaintenant(force = true): Promise<void> {
    const suite = this.publications.then(() => this.publier(force));
    this.publications = suite.catch(() => undefined);
    return suite;
  }

  private async publier(force: boolean): Promise<void> {
    if (!this.statutCourant.actif || !estDansHoteBureau()) return;
    const modifie = prendreModificationStore();
    if (!force && !modifie && this.dernierPublie !== null) return;
    const debut = performance.now();
    const snapshot = await construireSnapshotEnParties();
    if (!force && this.dernierPublie !== null && memesDonnees(snapshot, this.dernierPublie)) return;
    const construit = performance.now();
    await publierWifiEnParties(snapshot.tables, texteSansTables(snapshot));
    this.dernierPublie = snapshot;
    // User timings, read by the benchmark: the build, and the build up to the host's answer.
    mesurer(MESURES.construction, debut, construit);
    mesurer(MESURES.publication, debut, performance.now(), tailleSnapshot(snapshot));
  }

  /**
   * One poll: pull, apply in order, merge the service's account and invitation changes, follow
   * its sessions, publish. Never throws; skipped while another one runs.
   */
  async sonder(): Promise<ChangementsSondage | null> {
    if (this.sondageEnCours || !this.statutCourant.actif || !estDansHoteBureau()) return null;
    this.sondageEnCours = true;
    const debut = performance.now();
    try {
      const tirage = await tirerWifi(this.aAcquitter);
      const bilan = await appliquerTirage(tirage);
      this.aAcquitter = {
        op_uuids: bilan.acquittes,
        comptes: bilan.complet && tirage.comptes_maj !== null,
        invitations: bilan.complet && tirage.invitations_maj !== null,
      };
      if (this.statutCourant.actif) this.definirStatut(suivreTirage(this.statutCourant, tirage));
      const changements: ChangementsSondage = {
        appliquees: bilan.appliquees,
        comptes: bilan.comptesModifies,
        invitations: bilan.invitationsModifiees,
        messages: bilan.messages,
      };
      for (const message of bilan.messages) this.annoncer(message);
      if (changements.appliquees > 0 || changements.comptes || changements.invitations) {
        for (const e of this.ecouteurs) e.changements?.(changements);
      }
      await this.publierMaintenant(false);
      mesurer(MESURES.sondage, debut, performance.now());
      return changements;
    } catch {
      // A failing poll shows nothing: what was not acknowledged is handed out again next time.
      return null;
    } finally {
      this.sondageEnCours = false;
    }
  }

  /** Cuts one device off at once; `utilisateur` is written into the journal. */
  async revoquerAppareil(session: SessionWifi, utilisateur: string): Promise<void> {
    try {
      await revoquerAppareilWifi(session.token);
      await ajouterJournal(utilisateur, 'REVOCATION_APPAREIL_WIFI', nomAppareil(session), session.token.slice(0, 10));
      this.definirStatut({
        ...this.statutCourant,
        sessions: this.statutCourant.sessions.filter((s) => s.token !== session.token),
      });
      this.annoncer(MESSAGES_WIFI.appareilRevoque(nomAppareil(session)));
    } catch (e) {
      this.annoncer(`Révocation impossible : ${texte(e)}`);
    }
  }
}

/** The page's one service object (the owner's window has one LAN service). */
export const serviceWifi = new ServiceWifi();

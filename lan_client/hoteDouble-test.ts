import { vi } from 'vitest';
import type { Acquittement } from './documentsWifi';

/**
 * An in-memory stand-in for the desktop host's LAN commands: a queue of accepted changes handed out
 * until acknowledged, account and invitation copies with their changed flags, sessions.
 */
export class HoteDouble {
  actif = false;
  file: Record<string, unknown>[] = [];
  comptes: Record<string, unknown>[] | null = null;
  invitations: Record<string, unknown>[] | null = null;
  sessions: Record<string, unknown>[] = [];
  revision = 1;
  publies: string[] = [];
  revoques: string[] = [];
  appels: string[] = [];
  /** Makes the next call of this command fail with this text. */
  echecs = new Map<string, string>();
  /** Held pulls: resolved by the test to simulate a slow host. */
  retenir = false;
  private enAttente: (() => void)[] = [];

  relacher(): void {
    for (const r of this.enAttente.splice(0)) r();
  }

  readonly invoke = vi.fn(async (commande: string, args: Record<string, unknown> = {}): Promise<unknown> => {
    this.appels.push(commande);
    const echec = this.echecs.get(commande);
    if (echec !== undefined) {
      this.echecs.delete(commande);
      throw echec;
    }
    switch (commande) {
      case 'demarrer_serveur_wifi':
        this.actif = true;
        this.publies.push(String(args.snapshotJson));
        return JSON.stringify(this.statut());
      case 'arreter_serveur_wifi':
        this.actif = false;
        return null;
      case 'etat_serveur_wifi':
        return JSON.stringify(this.statut());
      case 'maj_snapshot_wifi':
        this.publies.push(String(args.snapshotJson));
        this.revision += 1;
        return JSON.stringify({ ok: true, revision: this.revision });
      case 'tirer_mutations_wifi': {
        if (this.retenir) await new Promise<void>((r) => this.enAttente.push(r));
        if (typeof args.acquittement === 'string') {
          const a = JSON.parse(args.acquittement) as Acquittement;
          this.file = this.file.filter((m) => !a.op_uuids.includes(String(m.op_uuid)));
          if (a.comptes) this.comptes = null;
          if (a.invitations) this.invitations = null;
        }
        return JSON.stringify({
          mutations: this.file,
          comptes_maj: this.comptes,
          invitations_maj: this.invitations,
          sessions: this.sessions,
          revision: this.revision,
        });
      }
      case 'revoquer_session_wifi':
        this.revoques.push(String(args.token));
        return null;
      default:
        throw `Commande inconnue : ${commande}`;
    }
  });

  statut() {
    const url = this.actif ? 'http://192.168.1.5:47820' : '';
    return { actif: this.actif, ip: '192.168.1.5', port: 47820, url_base: url, sessions: this.sessions, revision: this.revision };
  }

  installer(): void {
    vi.stubGlobal('window', { zelvarHote: { invoke: this.invoke } });
  }
}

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
  /** A publication in parts under way: its declared tables and those received. */
  enParties: { id: string; declarees: string[]; recues: Map<string, unknown> } | null = null;
  private publicationsOuvertes = 0;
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
      case 'ouvrir_publication_wifi':
        this.publicationsOuvertes += 1;
        this.enParties = { id: String(this.publicationsOuvertes), declarees: JSON.parse(String(args.tables)), recues: new Map() };
        return JSON.stringify({ publication: this.enParties.id });
      case 'ajouter_partie_wifi': {
        // A part takes the host a while to read: other tasks of the page run meanwhile.
        await new Promise((r) => setTimeout(r, 1));
        const p = this.enParties;
        if (!p || p.id !== args.publication) throw 'Publication inconnue ou abandonnée';
        p.recues.set(String(args.table), JSON.parse(String(args.texte)));
        return null;
      }
      case 'terminer_publication_wifi': {
        const p = this.enParties;
        this.enParties = null;
        if (!p || p.id !== args.publication) throw 'Publication inconnue ou abandonnée';
        const manquante = p.declarees.find((t) => !p.recues.has(t));
        if (manquante) throw `Publication incomplète : table « ${manquante} » manquante`;
        this.publies.push(JSON.stringify({ ...JSON.parse(String(args.snapshotJson)), tables: Object.fromEntries(p.recues) }));
        this.revision += 1;
        return JSON.stringify({ ok: true, revision: this.revision });
      }
      case 'abandonner_publication_wifi':
        if (this.enParties?.id === args.publication) this.enParties = null;
        return null;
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

/** The documents the LAN service exchanges with the owner's page, and how untrusted answers are read. */

export interface SessionWifi {
  token: string;
  compte_id: string;
  identifiant: string;
  nom_complet: string;
  role: string;
  device_label: string;
  derniere_activite_ms?: number;
  [cle: string]: unknown;
}

/**
 * The service's own files: `ok` false while they cannot be written (collaborators' changes are then
 * refused, `erreur` saying why); `fichier_illisible` names the copy kept of a state file found
 * unreadable at its start ("" when none).
 */
export interface StockageWifi {
  ok: boolean;
  erreur: string;
  fichier_illisible: string;
}

export interface StatutWifi {
  actif: boolean;
  ip: string;
  port: number;
  url_base: string;
  sessions: SessionWifi[];
  revision: number;
  stockage: StockageWifi;
  /** The port of the service's last start, when this start found it taken and took another. */
  port_precedent?: number;
}

/** The status document as the service sends it; `StatutWifi` is what the page keeps of it. */
export type DocumentStatutWifi = Omit<StatutWifi, 'port_precedent'> & { port_precedent: number | null };

export const PORT_WIFI = 47_820;

export const STATUT_DEFAUT: Readonly<StatutWifi> = Object.freeze({
  actif: false,
  ip: '127.0.0.1',
  port: PORT_WIFI,
  url_base: '',
  sessions: [],
  revision: 0,
  stockage: Object.freeze({ ok: true, erreur: '', fichier_illisible: '' }),
});

/** One change accepted by the service, as pulled. Anything may arrive: each field is checked on use. */
export type MutationTiree = Record<string, unknown>;

export interface DocumentTirage {
  mutations: MutationTiree[];
  comptes_maj: Record<string, unknown>[] | null;
  invitations_maj: Record<string, unknown>[] | null;
  sessions?: SessionWifi[];
  revision?: number;
  stockage?: StockageWifi;
}

/** What the page tells the host it has committed of earlier pulls. */
export interface Acquittement {
  op_uuids: string[];
  /** The accounts, and the invitations, that an earlier pull brought are merged here. */
  comptes: boolean;
  invitations: boolean;
}

export const TIRAGE_VIDE: Readonly<DocumentTirage> = Object.freeze({
  mutations: [],
  comptes_maj: null,
  invitations_maj: null,
  sessions: [],
  revision: 0,
});

export function estObjet(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

function lireJson(reponse: unknown): unknown {
  if (typeof reponse !== 'string') return reponse;
  return JSON.parse(reponse) as unknown;
}

function sessions(v: unknown): SessionWifi[] | undefined {
  return Array.isArray(v) ? (v.filter(estObjet) as SessionWifi[]) : undefined;
}

function stockage(v: unknown): StockageWifi | undefined {
  if (!estObjet(v)) return undefined;
  return {
    ok: v.ok !== false,
    erreur: typeof v.erreur === 'string' ? v.erreur : '',
    fichier_illisible: typeof v.fichier_illisible === 'string' ? v.fichier_illisible : '',
  };
}

/** A status answer laid over the default; keys of the wrong type keep the default. */
export function lireStatut(reponse: unknown): StatutWifi {
  const d = lireJson(reponse);
  if (!estObjet(d)) throw new Error('Réponse du serveur Wi-Fi illisible.');
  return {
    actif: d.actif === true,
    ip: typeof d.ip === 'string' ? d.ip : STATUT_DEFAUT.ip,
    port: typeof d.port === 'number' ? d.port : STATUT_DEFAUT.port,
    url_base: typeof d.url_base === 'string' ? d.url_base : '',
    sessions: sessions(d.sessions) ?? [],
    revision: typeof d.revision === 'number' ? d.revision : 0,
    stockage: stockage(d.stockage) ?? STATUT_DEFAUT.stockage,
    ...(typeof d.port_precedent === 'number' && d.port_precedent !== d.port ? { port_precedent: d.port_precedent } : {}),
  };
}

/** A pull answer with each part checked on its own: a bad part is dropped, the rest still counts. */
export function lireTirage(reponse: unknown): DocumentTirage {
  const d = lireJson(reponse);
  if (!estObjet(d)) throw new Error('Réponse du serveur Wi-Fi illisible.');
  const objets = (v: unknown) => (Array.isArray(v) ? v.filter(estObjet) : null);
  return {
    mutations: Array.isArray(d.mutations) ? (d.mutations as unknown[]).filter(estObjet) : [],
    comptes_maj: objets(d.comptes_maj),
    invitations_maj: objets(d.invitations_maj),
    sessions: sessions(d.sessions),
    revision: typeof d.revision === 'number' ? d.revision : undefined,
    stockage: stockage(d.stockage),
  };
}

/** Where collaborators reach this installation: the running service's address, else the page's own origin. */
export function adresseBaseInvitation(statut: StatutWifi, origine: string): string {
  return statut.actif && statut.url_base ? statut.url_base : origine;
}

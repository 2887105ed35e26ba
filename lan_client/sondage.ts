import Dexie from 'dexie';
import type { Fiche } from '../app/definitions/types';
import { estTableModule, moduleParTable, TABLES_MODULES } from '../app/definitions';
import { permissionsRole } from '../app/accounts/roles';
import { champHorsBornes, messageHorsBornes } from '../app/format';
import { base, enregistrerDocument, type CompteStocke } from '../app/store';
import { type DocumentTirage, estObjet, type MutationTiree, type SessionWifi, type StockageWifi } from './documentsWifi';
import { CLE_INVITATIONS, fusionnerInvitations, listeInvitations } from './invitationsEquipe';
import { CLE_LOTS_EN_ATTENTE, lireLots, lireMarque, recevoirLigne, sansMarque } from './lotsDocument';

/** `meta` key of the operation identifiers already applied here, oldest first. */
export const CLE_OPS_APPLIQUEES = 'ops_wifi_appliquees';
/** Far more than a pull ever re-delivers: only late copies of recent changes need recognising. */
export const TAILLE_MAX_OPS_APPLIQUEES = 2_000;
/** The keys of an account that the LAN service may change (first access). */
const CLES_COMPTE_SERVICE = ['sel_hex', 'pin_hash_hex', 'mot_de_passe_hash_hex', 'premier_acces'] as const;

export const messageLotRefuse = (utilisateur: string) =>
  `Document Wi-Fi de « ${utilisateur} » ignoré : il retire des lignes et son rôle ne permet pas la suppression.`;

/** The delete right of the account a change names, read inside the caller's transaction. */
async function peutSupprimer(identifiant: string): Promise<boolean> {
  const compte = await base().comptes.where('identifiant').equals(identifiant).first();
  return compte !== undefined && permissionsRole(compte.role).peutSupprimer;
}

export const messageTableInconnue = (table: string) => `Modification Wi-Fi ignorée : table « ${table} » inconnue.`;
export const messageHorsBornesWifi = (libelle: string, utilisateur: string) =>
  `Modification Wi-Fi de ${utilisateur} refusée : ${messageHorsBornes(libelle)}`;

export interface BilanTirage {
  /** Changes written into the store by this pull. */
  appliquees: number;
  /** Identifiers to acknowledge at the next pull (applied now or earlier, or never applicable). */
  acquittes: string[];
  comptesModifies: boolean;
  invitationsModifiees: boolean;
  /** Messages for the team screen (a change that can never apply). */
  messages: string[];
  /** False when a change failed: it and those after it wait for the next pull. */
  complet: boolean;
}

// A held line is acknowledged to the service (it is kept here) but written only with its whole document.
type Issue = { genre: 'appliquee' } | { genre: 'deja' } | { genre: 'retenue' } | { genre: 'ignoree'; message?: string };

async function opsAppliquees(): Promise<string[]> {
  const v = (await base().meta.get(CLE_OPS_APPLIQUEES))?.valeur;
  return Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : [];
}

/**
 * One pulled change applied through the store's own save or delete, in one transaction with the
 * note of its identifier, so a late copy of it is recognised and never applied twice.
 */
async function appliquerMutation(m: MutationTiree, op: string): Promise<Issue> {
  const table = typeof m.table === 'string' ? m.table : '';
  const utilisateur = typeof m.utilisateur === 'string' && m.utilisateur ? m.utilisateur : 'collab_wifi';
  const upsert = m.type === 'upsert' && estObjet(m.record) && table !== '';
  const suppression = m.type === 'delete' && typeof m.id === 'string' && m.id !== '' && table !== '';
  if (!upsert && !suppression) return { genre: 'ignoree' };
  if (!estTableModule(table)) return { genre: 'ignoree', message: messageTableInconnue(table) };
  // A number no form accepts (an older page, a hand-made request) never reaches the store.
  const horsBornes = upsert ? champHorsBornes(moduleParTable(table)?.champs ?? [], m.record as Fiche) : undefined;
  if (horsBornes) return { genre: 'ignoree', message: messageHorsBornesWifi(horsBornes.libelle, utilisateur) };
  const db = base();
  // Every module table: the stock a sale or a purchase names moves in the same transaction.
  return db.transaction('rw', [...TABLES_MODULES.map((t) => db.table(t)), db.journal, db.meta, db.comptes], async (): Promise<Issue> => {
    const deja = await opsAppliquees();
    if (deja.includes(op)) return { genre: 'deja' };
    const marque = upsert ? lireMarque(m.record as Record<string, unknown>) : undefined;
    let appliquees = [op];
    if (marque) {
      // A line of a document: held back until its whole document has arrived, then all of it at once.
      const lots = lireLots((await db.meta.get(CLE_LOTS_EN_ATTENTE))?.valeur);
      const r = recevoirLigne(lots, table, utilisateur, marque, { rang: marque.rang, op, record: sansMarque(m.record as Record<string, unknown>) });
      await db.meta.put({ cle: CLE_LOTS_EN_ATTENTE, valeur: r.lots });
      if (!r.complet) return { genre: r.deja ? 'deja' : 'retenue' };
      const lot = r.complet;
      // The lines an edit removed are deletions: the service lets only roles with the delete right
      // delete, so a lot carrying some from any other author is refused whole.
      if (lot.supprimees.length > 0 && !(await peutSupprimer(lot.utilisateur))) {
        return { genre: 'ignoree', message: messageLotRefuse(lot.utilisateur) };
      }
      await enregistrerDocument(
        lot.table,
        { lignes: lot.lignes.map((l) => ({ fiche: l.record as Fiche })), supprimees: lot.supprimees.map((id) => ({ id })) },
        lot.utilisateur,
        { mouvements: true },
      );
      appliquees = lot.lignes.map((l) => l.op);
    } else {
      const changement = upsert ? { lignes: [{ fiche: m.record as Fiche }] } : { lignes: [], supprimees: [{ id: m.id as string }] };
      await enregistrerDocument(table, changement, utilisateur, { mouvements: true });
    }
    const suite = [...deja, ...appliquees];
    await db.meta.put({ cle: CLE_OPS_APPLIQUEES, valeur: suite.slice(-TAILLE_MAX_OPS_APPLIQUEES) });
    return { genre: 'appliquee' };
  });
}

/** Only the keys the service may change go into the account with the same `id`; the rest is the owner's. */
async function fusionnerComptes(comptesService: readonly Record<string, unknown>[]): Promise<boolean> {
  const db = base();
  return db.transaction('rw', db.comptes, async () => {
    let modifie = false;
    for (const distant of comptesService) {
      if (typeof distant.id !== 'string') continue;
      const local = await db.comptes.get(distant.id);
      if (!local) continue;
      const fusion: CompteStocke = { ...local };
      for (const cle of CLES_COMPTE_SERVICE) {
        const v = distant[cle];
        if (cle === 'premier_acces' ? typeof v === 'boolean' : typeof v === 'string') fusion[cle] = v;
      }
      if (CLES_COMPTE_SERVICE.some((c) => fusion[c] !== local[c])) {
        await db.comptes.put(fusion);
        modifie = true;
      }
    }
    return modifie;
  });
}

async function fusionnerInvitationsStockees(service: readonly Record<string, unknown>[]): Promise<boolean> {
  const db = base();
  return db.transaction('rw', db.meta, async () => {
    const locales = listeInvitations((await db.meta.get(CLE_INVITATIONS))?.valeur);
    const fusion = fusionnerInvitations(locales, service);
    const modifie = fusion.some((i, n) => i !== locales[n]);
    if (modifie) await db.meta.put({ cle: CLE_INVITATIONS, valeur: fusion });
    return modifie;
  });
}

/**
 * Applies a pull in order and stops at the first change that fails (store error, window closing):
 * it and those after it are not acknowledged, so the host hands them out again.
 */
export async function appliquerTirage(tirage: DocumentTirage): Promise<BilanTirage> {
  const bilan: BilanTirage = {
    appliquees: 0,
    acquittes: [],
    comptesModifies: false,
    invitationsModifiees: false,
    messages: [],
    complet: true,
  };
  for (const m of tirage.mutations) {
    const op = typeof m.op_uuid === 'string' && m.op_uuid !== '' ? m.op_uuid : '';
    let issue: Issue;
    try {
      issue = op ? await appliquerMutation(m, op) : { genre: 'ignoree' };
    } catch {
      bilan.complet = false;
      break;
    }
    if (issue.genre === 'appliquee') bilan.appliquees += 1;
    if (issue.genre === 'ignoree' && issue.message) bilan.messages.push(issue.message);
    if (op) bilan.acquittes.push(op);
  }
  try {
    if (tirage.comptes_maj && tirage.comptes_maj.length > 0) bilan.comptesModifies = await fusionnerComptes(tirage.comptes_maj);
    if (tirage.invitations_maj) bilan.invitationsModifiees = await fusionnerInvitationsStockees(tirage.invitations_maj);
  } catch {
    bilan.complet = false;
  }
  return bilan;
}

/** Sessions, revision and the state of the service's files follow the pull; missing ones keep their previous values. */
export function suivreTirage<S extends { sessions: SessionWifi[]; revision: number; stockage?: StockageWifi }>(
  statut: S,
  tirage: DocumentTirage,
): S {
  return {
    ...statut,
    sessions: tirage.sessions ?? statut.sessions,
    revision: tirage.revision ?? statut.revision,
    ...(tirage.stockage ? { stockage: tirage.stockage } : {}),
  };
}

/** True once any table of the page's database has committed a change since the last call. */
let storeModifie = true;
Dexie.on('storagemutated', () => {
  storeModifie = true;
});
export function prendreModificationStore(): boolean {
  const v = storeModifie;
  storeModifie = false;
  return v;
}

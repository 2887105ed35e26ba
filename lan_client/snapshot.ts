import { lireComptesInstallation, lireProfil } from '../app/accounts';
import { APPLICATION, TABLES_MODULES } from '../app/definitions';
import type { FicheStockee } from '../app/store';
import { identifiantInstallation, lireMeta, lireTablePartagee, lireTombstones } from '../app/store';
import { CLE_INVITATIONS, invitationsPourSnapshot, listeInvitations } from './invitationsEquipe';

// The JSON text of each table's published records, kept while the store hands out the same frozen
// array (until a change to that table commits): a publish after one change writes one table.
const textesTables = new WeakMap<readonly FicheStockee[], string>();

function texteTable(fiches: readonly FicheStockee[]): string {
  let texte = textesTables.get(fiches);
  if (texte === undefined) {
    texte = JSON.stringify(fiches.filter((f) => f.est_formation !== true));
    textesTables.set(fiches, texte);
  }
  return texte;
}

/**
 * The owner's data as the LAN service serves it, in the pieces it is published in: each module
 * table's records (no training ones) as the table's kept text, and the rest around them.
 */
export interface SnapshotEnParties {
  /** The snapshot's text up to its tables, without its closing brace. */
  readonly debut: string;
  /** Each module table and its records' JSON text, in the tables' order. */
  readonly tables: readonly (readonly [table: string, texte: string])[];
  /** The tombstones' JSON text. */
  readonly tombstones: string;
}

export async function construireSnapshotEnParties(): Promise<SnapshotEnParties> {
  const [installation, structure, comptes, invitations, tombstones, ...tables] = await Promise.all([
    identifiantInstallation(),
    lireProfil(),
    lireComptesInstallation(),
    lireMeta(CLE_INVITATIONS),
    lireTombstones(),
    ...TABLES_MODULES.map((t) => lireTablePartagee(t)),
  ]);
  const tete = JSON.stringify({
    app_nom: APPLICATION.nom,
    app_version: APPLICATION.version,
    identifiant_paquet: APPLICATION.identifiantPaquet,
    identifiant_installation: installation,
    structure,
    comptes,
    invitations: invitationsPourSnapshot(listeInvitations(invitations)),
  });
  return {
    debut: tete.slice(0, -1),
    tables: TABLES_MODULES.map((t, i) => [t, texteTable(tables[i])] as const),
    tombstones: JSON.stringify(tombstones),
  };
}

/** The whole snapshot's text: exactly `JSON.stringify` of the object. */
export function texteSnapshot(s: SnapshotEnParties): string {
  const parties = s.tables.map(([t, texte]) => `${JSON.stringify(t)}:${texte}`);
  // Joined into one flat text: left as a chain of concatenations, the text was seen to reach the
  // host through the web view's bridge far slower than the same text made in one piece.
  return [s.debut, ',"tables":{', parties.join(','), '},"tombstones":', s.tombstones, '}'].join('');
}

/** The length of `texteSnapshot`, without making it. */
export function tailleSnapshot(s: SnapshotEnParties): number {
  // ',"tables":{' '},"tombstones":' '}' around the tables; each `"name":text`, commas between.
  const tables = s.tables.reduce((n, [t, texte]) => n + JSON.stringify(t).length + 1 + texte.length, 0);
  return s.debut.length + 11 + tables + Math.max(0, s.tables.length - 1) + 15 + s.tombstones.length + 1;
}

/** The snapshot without its tables, which go apart: the rest of a publication in parts. */
export function texteSansTables(s: SnapshotEnParties): string {
  return `${s.debut},"tombstones":${s.tombstones}}`;
}

/** True when both hold the same data (tables still kept are compared as the same text at once). */
export function memesDonnees(a: SnapshotEnParties, b: SnapshotEnParties): boolean {
  return (
    a.debut === b.debut &&
    a.tombstones === b.tombstones &&
    a.tables.length === b.tables.length &&
    a.tables.every(([t, texte], i) => t === b.tables[i]![0] && texte === b.tables[i]![1])
  );
}

export async function construireSnapshot(): Promise<string> {
  return texteSnapshot(await construireSnapshotEnParties());
}

/**
 * Which records count in the shop's day: never a cancelled record, a quote, a training record,
 * nor an example once real records exist in the same table.
 */
import { STATUT_ANNULE } from '../definitions/indicateurs';
import { nombre } from '../definitions/nombres';
import type { DefinitionModule, DefinitionStockSuivi, Fiche, RoleJournee } from '../definitions/types';

export type Role<R extends RoleJournee['role']> = Extract<RoleJournee, { role: R }>;

/** The modules' tables by their part in the day; a part no module plays is an empty table. */
export interface TablesJournee {
  ventes: readonly Fiche[];
  achats: readonly Fiche[];
  caisse: readonly Fiche[];
  stock: readonly Fiche[];
}

export interface RolesJournee {
  ventes: Role<'ventes'>;
  achats: Role<'achats'>;
  caisse: Role<'caisse'>;
  /** Stock is read by its follow-up's quantity and threshold. */
  stock: Pick<DefinitionStockSuivi, 'quantite' | 'seuil'>;
}

/** The roles the definitions give; a module set without one of them cannot show the day. */
export function rolesJournee(modules: readonly DefinitionModule[]): RolesJournee | undefined {
  const trouver = <R extends RoleJournee['role']>(role: R) => modules.find((m) => m.journee?.role === role)?.journee as Role<R> | undefined;
  const [ventes, achats, caisse] = [trouver('ventes'), trouver('achats'), trouver('caisse')];
  const stock = modules.find((m) => m.stock)?.stock;
  return ventes && achats && caisse && stock ? { ventes, achats, caisse, stock } : undefined;
}

/** The records of one table that count. */
export function retenues(fiches: readonly Fiche[], statutExclu?: string): Fiche[] {
  const vivantes = fiches.filter((f) => f.est_formation !== true && f.statut !== STATUT_ANNULE && (statutExclu === undefined || f.statut !== statutExclu));
  const reelles = vivantes.filter((f) => f.est_exemple !== true);
  return reelles.length > 0 || fiches.some((f) => f.est_exemple !== true && f.est_formation !== true) ? reelles : vivantes;
}

export function tablesRetenues(tables: TablesJournee, roles: RolesJournee): TablesJournee {
  return {
    ventes: retenues(tables.ventes, roles.ventes.statutDevis),
    achats: retenues(tables.achats),
    caisse: retenues(tables.caisse),
    stock: retenues(tables.stock),
  };
}

export const montant = (f: Fiche, cle: string) => nombre(f[cle]);

/** What a sale brought in at the counter: its paid amount less what the credit book added later. */
export const payeAuComptoir = (f: Fiche, v: Role<'ventes'>) => Math.max(0, nombre(f[v.verse]) - nombre(f[v.recouvre]));
export const texte = (v: unknown) => (v === null || v === undefined ? '' : String(v).trim());

/** The date text (JJ/MM/AAAA) of an instant in the computer's own time zone: the shop's day. */
export function jourLocal(instant: Date): string {
  return `${String(instant.getDate()).padStart(2, '0')}/${String(instant.getMonth() + 1).padStart(2, '0')}/${instant.getFullYear()}`;
}

/** A day in words, in local time ("mardi 5 janvier 2027"). */
export function jourEnLettres(jour: string): string {
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(jour);
  if (!m) return jour;
  const d = new Date(Number(m[3]), Number(m[2]) - 1, Number(m[1]));
  return d.toLocaleDateString('fr-FR', { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' });
}

/** Where the day's screens read the tables: the store's memory copy, or a collaborator's snapshot. */
import { useEffect, useState } from 'react';
import { MODULES } from '../../../app/definitions';
import type { Fiche } from '../../../app/definitions/types';
import { rolesJournee, tablesParRole, type RolesJournee, type TablesJournee, type TablesParRole } from '../../../app/journee';
import { lireTablePartagee } from '../../../app/store';

export const ROLES: RolesJournee | undefined = rolesJournee(MODULES);
export const TABLES: TablesParRole | undefined = tablesParRole(MODULES);

export type LireTables = () => Promise<TablesJournee>;

/** The owner's tables, as kept in memory (the same arrays until a change commits). */
export const lireTablesLocales: LireTables = async () => {
  if (!TABLES) return { ventes: [], achats: [], caisse: [], stock: [] };
  const [ventes, achats, caisse, stock] = await Promise.all(
    [TABLES.ventes, TABLES.achats, TABLES.caisse, TABLES.stock].map((t) => lireTablePartagee(t)),
  );
  return { ventes, achats, caisse, stock };
};

/** A collaborator's tables, from the last snapshot. */
export function lireTablesMiroir(miroir: () => Readonly<Record<string, readonly Fiche[]>> | null | undefined): LireTables {
  return async () => {
    const m = miroir() ?? {};
    const t = (table: string | undefined) => (table ? m[table] ?? [] : []);
    return { ventes: t(TABLES?.ventes), achats: t(TABLES?.achats), caisse: t(TABLES?.caisse), stock: t(TABLES?.stock) };
  };
}

/** The tables, read again whenever `signal` changes (the home counts' triggers). */
export function useTablesJournee(lire: LireTables, signal: unknown): TablesJournee | null {
  const [tables, definir] = useState<TablesJournee | null>(null);
  useEffect(() => {
    let actuel = true;
    lire().then(
      (t) => actuel && definir(t),
      // The figures stay as they were; the next trigger reads again.
      () => undefined,
    );
    return () => {
      actuel = false;
    };
  }, [lire, signal]);
  return tables;
}

/** A new cash-book record's number, from the module's own numbering. */
export function numeroPieceCaisse(): string {
  const m = MODULES.find((x) => x.journee?.role === 'caisse');
  const champ = m?.champs.find((c) => m.journee?.role === 'caisse' && c.cle === m.journee.numero);
  return champ?.auto?.() ?? '';
}


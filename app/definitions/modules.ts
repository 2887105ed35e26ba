import { MODULE_CATALOGUE } from './module1-catalogue';
import { MODULE_VENTES } from './module2-ventes';
import { MODULE_STOCKS } from './module3-stocks';
import { MODULE_ACHATS } from './module4-achats';
import { MODULE_CAISSE } from './module5-caisse';
import type { DefinitionModule } from './types';

/** The order of menus, side bar, home buttons, store tables and example generation. */
export const MODULES: readonly DefinitionModule[] = Object.freeze([
  MODULE_CATALOGUE,
  MODULE_VENTES,
  MODULE_STOCKS,
  MODULE_ACHATS,
  MODULE_CAISSE,
]);

/** Names of the five business tables, in module order. */
export const TABLES_MODULES: readonly string[] = Object.freeze(MODULES.map((m) => m.table));

export function moduleParId(id: string): DefinitionModule | undefined {
  return MODULES.find((m) => m.id === id);
}

/** A reference field's `reference` names a table: this resolves it to its module. */
export function moduleParTable(table: string): DefinitionModule | undefined {
  return MODULES.find((m) => m.table === table);
}

export function estTableModule(table: string): boolean {
  return TABLES_MODULES.includes(table);
}

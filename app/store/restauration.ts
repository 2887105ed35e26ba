import { MODULES } from '../definitions/modules';
import { base } from './base';
import { apresValidation } from './cache';
import { ecrireParLots } from './ecritureParLots';
import { executer } from './erreurs';
import { ajouterJournal } from './journal';
import type { FicheStockee, ResultatRestauration } from './types';

function estEnregistrement(valeur: unknown): valeur is Record<string, unknown> {
  return typeof valeur === 'object' && valeur !== null && !Array.isArray(valeur);
}

/**
 * Replaces the module tables present in a decrypted backup (and the organisation profile).
 * One transaction covers every table touched: a restore that fails part-way changes nothing,
 * instead of leaving some tables refilled and others not.
 */
export function restaurerTables(payload: Record<string, unknown>, utilisateur: string): Promise<ResultatRestauration> {
  return executer(async () => {
    const db = base();
    const tables = MODULES.map((m) => db.tableModule(m.table));
    return db.transaction('rw', [...tables, db.parametres, db.journal], async (tx) => {
      let tablesRestaurees = 0;
      let lignesRestaurees = 0;
      for (const table of tables) {
        const lignes = payload[table.name];
        if (!Array.isArray(lignes)) continue;
        apresValidation(tx, table.name);
        await table.clear();
        await ecrireParLots(table, lignes as FicheStockee[]);
        tablesRestaurees++;
        lignesRestaurees += lignes.length;
      }
      const resultat: ResultatRestauration = { tablesRestaurees, lignesRestaurees };
      if (estEnregistrement(payload.structure)) {
        await db.parametres.put({ cle: 'structure', valeur: payload.structure });
        resultat.structure = payload.structure;
      }
      await ajouterJournal(
        utilisateur,
        'RESTAURATION_SAUVEGARDE',
        'base_locale',
        `tables=${tablesRestaurees};lignes=${lignesRestaurees}`,
      );
      return resultat;
    });
  });
}

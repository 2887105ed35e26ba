import { calculerChamps } from '../definitions/calculs';
import { MODULES } from '../definitions/modules';
import { base } from './base';
import { apresValidation } from './cache';
import { executer } from './erreurs';
import { ajouterJournal } from './journal';
import type { FicheStockee } from './types';

function tablesModules() {
  const db = base();
  return MODULES.map((m) => db.tableModule(m.table));
}

/** Puts the examples that are missing ("ex-{module}-{n}"); never overwrites, never journals per record. */
export function genererExemples(utilisateur: string): Promise<number> {
  return executer(async () => {
    const db = base();
    const maintenant = new Date().toISOString();
    return db.transaction('rw', [...tablesModules(), db.journal], async (tx) => {
      let crees = 0;
      for (const module of MODULES) apresValidation(tx, module.table);
      for (const module of MODULES) {
        const table = db.tableModule(module.table);
        for (const [position, exemple] of module.exemples.entries()) {
          const id = `ex-${module.id}-${position + 1}`;
          if ((await table.get(id)) !== undefined) continue;
          const fiche: FicheStockee = {
            ...calculerChamps(module, { ...exemple }),
            id,
            op_uuid: `op-${id}`,
            version_enregistrement: 1,
            cree_le: maintenant,
            modifie_le: maintenant,
            est_exemple: true,
            est_formation: false,
          };
          await table.put(fiche);
          crees++;
        }
      }
      await ajouterJournal(utilisateur, 'GENERATION_EXEMPLES', 'tous_modules', `nb=${crees}`);
      return crees;
    });
  });
}

/** Deletes the records whose `est_exemple` is exactly true, whatever their id; no tombstones. */
export function effacerExemples(utilisateur: string): Promise<number> {
  return executer(async () => {
    const db = base();
    return db.transaction('rw', [...tablesModules(), db.journal], async (tx) => {
      let supprimes = 0;
      for (const table of tablesModules()) {
        apresValidation(tx, table.name);
        const ids = (await table.toArray()).filter((f) => f.est_exemple === true).map((f) => f.id);
        await table.bulkDelete(ids);
        supprimes += ids.length;
      }
      await ajouterJournal(utilisateur, 'EFFACEMENT_EXEMPLES', 'tous_modules', `nb=${supprimes}`);
      return supprimes;
    });
  });
}

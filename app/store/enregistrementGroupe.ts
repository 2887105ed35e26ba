import type { Fiche } from '../definitions/types';
import { ecrireAncre } from './ancre-journal';
import { base } from './base';
import { apresValidation } from './cache';
import { executer } from './erreurs';
import { identifiant, versionSuivante } from './fiches';
import { dernierJournal, entreeSuivante } from './journal';
import type { EntreeJournal } from './journal-chaine';
import { ecrireListeTombstones, lireListeTombstones } from './tombstones';
import type { FicheStockee } from './types';
import { nouvelUuid } from './uuid';
import { apresTransaction } from './validation';

export interface BilanGroupe {
  creees: number;
  modifiees: number;
}

/**
 * Saves many records as the single save does each of them (idempotent by `op_uuid`, versioned,
 * journaled "CREATION" or "MODIFICATION", their tombstones cancelled), all in ONE transaction: if
 * anything fails, the page closes or the process dies part-way, nothing of it is stored. The
 * records come in lots from `lots`, read only as the writing goes, so the caller never holds more
 * than one lot (a CSV file is parsed while it is written); an error thrown by `lots` aborts the
 * whole. Two lots are in flight at a time, so the engine writes one while the page builds the next.
 * `suivi` is told the number of records written after each lot.
 */
export function enregistrerFichesGroupees(
  table: string,
  lots: Iterable<readonly Fiche[]>,
  utilisateur: string,
  formation = false,
  suivi?: (faites: number) => void,
): Promise<BilanGroupe> {
  return executer(async () => {
    const db = base();
    const tableFiches = db.tableModule(table);
    return db.transaction('rw', tableFiches, db.journal, db.meta, async (tx) => {
      const maintenant = new Date().toISOString();
      let dernier: EntreeJournal | undefined = formation ? undefined : await dernierJournal();
      // Records written earlier in this transaction under an id the caller chose (a second line updating the same record).
      const ecrites = new Map<string, FicheStockee>();
      const bilan: BilanGroupe = { creees: 0, modifiees: 0 };
      const enVol: Promise<unknown>[] = [];
      let faites = 0;
      for (const lot of lots) {
        const ids = lot.map((f) => identifiant(f.id));
        const connus = ids.filter((id): id is string => id !== undefined && !ecrites.has(id));
        const lus = connus.length > 0 ? await tableFiches.bulkGet(connus) : [];
        const stockees = new Map<string, FicheStockee>();
        connus.forEach((id, i) => {
          const f = lus[i];
          if (f) stockees.set(id, f);
        });
        const nouvelles: FicheStockee[] = [];
        const entrees: EntreeJournal[] = [];
        lot.forEach((fiche, i) => {
          const donne = ids[i];
          const id = donne ?? nouvelUuid();
          const stockee = donne === undefined ? undefined : (ecrites.get(donne) ?? stockees.get(donne));
          const opUuid = identifiant(fiche.op_uuid) ?? nouvelUuid();
          if (stockee && stockee.op_uuid === opUuid) return;
          const nouvelle = versionSuivante(stockee, fiche, id, opUuid, maintenant, formation);
          nouvelles.push(nouvelle);
          if (donne !== undefined) ecrites.set(donne, nouvelle);
          if (stockee) bilan.modifiees++;
          else bilan.creees++;
          if (!formation) {
            const action = stockee ? 'MODIFICATION' : 'CREATION';
            dernier = entreeSuivante(dernier, utilisateur, action, `${table}:${id}`, `version=${nouvelle.version_enregistrement}`);
            entrees.push(dernier);
          }
        });
        const ecriture = Promise.all([tableFiches.bulkPut(nouvelles), entrees.length > 0 ? db.journal.bulkAdd(entrees) : undefined]);
        // Awaited below; a failure meanwhile must not also surface as an unhandled rejection.
        ecriture.catch(() => undefined);
        enVol.push(ecriture);
        if (enVol.length >= 2) await enVol.shift();
        faites += lot.length;
        suivi?.(faites);
      }
      for (const ecriture of enVol) await ecriture;
      // Ids chosen by the caller may have been deleted before: saving them again cancels that.
      if (!formation && ecrites.size > 0) {
        const tombstones = await lireListeTombstones();
        const restants = tombstones.filter((t) => !(t.table === table && ecrites.has(t.id)));
        if (restants.length !== tombstones.length) await ecrireListeTombstones(restants);
      }
      // The memory copy is read again after the commit rather than kept changed along the way:
      // holding every record until then is what this path avoids.
      apresValidation(tx, table);
      const queue = dernier;
      if (!formation && queue && bilan.creees + bilan.modifiees > 0) {
        const total = await db.journal.count();
        apresTransaction(tx, () => ecrireAncre({ total, hash: queue.hash_courant }));
      }
      return bilan;
    });
  });
}

import Dexie, { type Table } from 'dexie';
import { estTableModule } from '../definitions/modules';
import { effacerAncre } from './ancre-journal';
import { viderCache } from './cache';
import { ErreurStockage } from './erreurs';
import { NOM_BASE, SCHEMA_VERSION_2, schemaVersion1 } from './schema';
import type {
  CompteStocke,
  EnregistrementCle,
  FicheStockee,
  ProgressionStockee,
} from './types';
import type { EntreeJournal } from './journal-chaine';

/**
 * "strict" asks the engine to flush a committed transaction to disk before reporting success, so a
 * save that has returned survives a power cut; "relaxed" exists for the benchmark's comparison.
 */
export type Durabilite = 'strict' | 'relaxed' | 'default';

export class BaseFerrolia extends Dexie {
  declare comptes: Table<CompteStocke, string>;
  declare parametres: Table<EnregistrementCle, string>;
  declare journal: Table<EntreeJournal, string>;
  declare meta: Table<EnregistrementCle, string>;
  declare formation: Table<ProgressionStockee, string>;

  constructor(durabilite: Durabilite = 'strict') {
    super(NOM_BASE, { chromeTransactionDurability: durabilite });
    this.version(1).stores(schemaVersion1());
    this.version(2)
      .stores(SCHEMA_VERSION_2)
      .upgrade(async (tx) => {
        const journal = tx.table<EntreeJournal, string>('journal');
        const anciennes = await journal.orderBy('horodatage').toArray();
        await journal.bulkPut(anciennes.map((e, i) => ({ ...e, sequence: i + 1 })));
      });
  }

  /** One of the five business tables; any other name is refused before anything is written. */
  tableModule(table: string): Table<FicheStockee, string> {
    if (!estTableModule(table)) throw new ErreurStockage(`Table inconnue : « ${table} ».`);
    return this.table(table);
  }
}

let courante: BaseFerrolia | null = null;

/** The page's one database, opened on first use and kept open. */
export function base(): BaseFerrolia {
  courante ??= new BaseFerrolia();
  return courante;
}

/** Replaces the open database handle (the benchmark compares durabilities this way). */
export function ouvrirBase(durabilite: Durabilite = 'strict'): BaseFerrolia {
  courante?.close();
  viderCache();
  courante = new BaseFerrolia(durabilite);
  return courante;
}

export function fermerBase(): void {
  courante?.close();
  viderCache();
  courante = null;
}

/** Closes and deletes the database: tests and benchmarks start from an empty store with it. */
export async function supprimerBase(): Promise<void> {
  fermerBase();
  await Dexie.delete(NOM_BASE);
  effacerAncre();
}

import type { Table, Transaction } from 'dexie';
import { moduleParTable } from '../definitions/modules';
import type { DefinitionModule, Fiche } from '../definitions/types';
import {
  causeMouvement,
  effetLigne,
  mouvementsChangement,
  numeroDocument,
  stockApresMouvement,
  type EffetStock,
  type ModulesMouvement,
  type TablesMouvement,
} from '../lignes';
import { base } from './base';
import { versionEnregistrement } from './enveloppe';
import { executerAvecDelai } from './delai';
import { ErreurStockage } from './erreurs';
import { enregistrerDans, supprimerDans } from './fiches';
import type { FicheStockee } from './types';
import { nouvelUuid } from './uuid';

/** A line to save, with the version it was read at when it is an edit (checked before anything is written). */
export interface LigneAEnregistrer {
  fiche: Fiche;
  versionBase?: number;
}

export interface LigneASupprimer {
  id: string;
  versionBase?: number;
}

export interface ChangementDocument {
  lignes: readonly LigneAEnregistrer[];
  supprimees?: readonly LigneASupprimer[];
}

export interface OptionsDocument {
  formation?: boolean;
  /** Only saves made on this installation move stock: forms and the collaborators' changes it applies. */
  mouvements?: boolean;
}

/** A line changed (or deleted) since it was read: nothing of the document was written. */
export class ConflitVersion extends ErreurStockage {
  override name = 'ConflitVersion';
  constructor(
    readonly table: string,
    readonly id: string,
    /** The stored version now, absent when the line was deleted meanwhile. */
    readonly courante: FicheStockee | undefined,
  ) {
    super('Conflit de version : ce document a été modifié entre-temps sur cet appareil.');
  }
}

function versionDiffere(stockee: FicheStockee | undefined, versionBase: number | undefined): boolean {
  if (versionBase === undefined) return false;
  return !stockee || (versionEnregistrement(stockee.version_enregistrement) ?? 1) !== versionBase;
}

interface Suivi {
  module: DefinitionModule;
  reference: string;
  quantite: string;
  mouvement: NonNullable<NonNullable<DefinitionModule['lignes']>['mouvement']>;
  modules: ModulesMouvement;
  tableStock: Table<FicheStockee, string>;
  tableReference: Table<FicheStockee, string>;
}

/** How this table's lines move stock, or undefined when they do not. */
function suiviDe(table: string): Suivi | undefined {
  const module = moduleParTable(table);
  const lignes = module?.lignes;
  const mouvement = lignes?.mouvement;
  const stock = mouvement ? moduleParTable(mouvement.table) : undefined;
  const champ = module?.champs.find((c) => c.cle === lignes?.reference);
  const reference = champ?.reference ? moduleParTable(champ.reference) : undefined;
  if (!module || !lignes || !mouvement || !stock?.stock || !reference) return undefined;
  const db = base();
  return {
    module,
    reference: lignes.reference,
    quantite: lignes.quantite,
    mouvement,
    modules: { stock, reference },
    tableStock: db.tableModule(stock.table),
    tableReference: db.tableModule(reference.table),
  };
}

/**
 * Saves the lines of one document and deletes its removed lines in one transaction: every line a
 * normal versioned, journaled save (its own instant, one millisecond after the previous line, so the
 * lines keep their order), the removed ones tombstoned. Edited lines are checked against the version
 * they were read at first: any difference aborts the whole document with a `ConflitVersion`. With
 * `mouvements`, the stock records the lines name are moved by the difference in the same transaction,
 * each a normal save whose journal entry names the cause.
 */
export function enregistrerDocument(
  table: string,
  changement: ChangementDocument,
  utilisateur: string,
  options: OptionsDocument = {},
): Promise<FicheStockee[]> {
  return executerAvecDelai(async () => {
    const db = base();
    const tableFiches = db.tableModule(table);
    const formation = options.formation ?? false;
    const suivi = options.mouvements && !formation ? suiviDe(table) : undefined;
    const portee = [tableFiches, db.journal, db.meta, ...(suivi ? [suivi.tableStock, suivi.tableReference] : [])];
    const supprimees = changement.supprimees ?? [];
    return db.transaction('rw', [...new Set(portee)], async (tx) => {
      const ids = changement.lignes.map((l) => (typeof l.fiche.id === 'string' && l.fiche.id !== '' ? l.fiche.id : nouvelUuid()));
      const avant = await tableFiches.bulkGet(ids);
      const avantSupprimees = await tableFiches.bulkGet(supprimees.map((s) => s.id));
      changement.lignes.forEach((l, i) => {
        if (versionDiffere(avant[i], l.versionBase)) throw new ConflitVersion(table, ids[i], avant[i]);
      });
      supprimees.forEach((s, i) => {
        if (versionDiffere(avantSupprimees[i], s.versionBase)) throw new ConflitVersion(table, s.id, avantSupprimees[i]);
      });

      const debut = Date.now();
      const enregistrees: FicheStockee[] = [];
      for (let i = 0; i < changement.lignes.length; i++) {
        const maintenant = new Date(debut + i).toISOString();
        enregistrees.push(
          await enregistrerDans(tx, table, { ...changement.lignes[i].fiche, id: ids[i] }, utilisateur, formation, { maintenant }),
        );
      }
      const aSupprimer = supprimees.map((s) => s.id);
      if (aSupprimer.length > 0) await supprimerDans(tx, table, aSupprimer, utilisateur, formation);

      if (suivi) {
        const changements = [
          ...enregistrees.map((apres, i) => ({ avant: avant[i], apres })),
          ...avantSupprimees.map((a) => ({ avant: a, apres: undefined })),
        ];
        await deplacerStock(tx, suivi, changements, utilisateur);
      }
      return enregistrees;
    });
  });
}

/** The stock moved by a set of line changes, document by document, each stock record saved once per document. */
async function deplacerStock(
  tx: Transaction,
  suivi: Suivi,
  changements: readonly { avant?: FicheStockee; apres?: FicheStockee }[],
  utilisateur: string,
): Promise<void> {
  const tables: TablesMouvement = {
    stocks: await suivi.tableStock.toArray(),
    references: suivi.tableReference === suivi.tableStock ? [] : await suivi.tableReference.toArray(),
  };
  if (suivi.tableReference === suivi.tableStock) tables.references = tables.stocks;
  const effet = (f: Fiche | undefined): EffetStock | undefined =>
    effetLigne(suivi.mouvement, suivi.reference, suivi.quantite, f, suivi.modules, tables);
  const parNumero = new Map<string, { avant?: EffetStock; apres?: EffetStock }[]>();
  for (const c of changements) {
    const ligne = c.apres ?? c.avant;
    // A deletion of a record that was not there moves nothing.
    if (!ligne) continue;
    const numero = numeroDocument(suivi.module, ligne);
    const liste = parNumero.get(numero) ?? [];
    liste.push({ avant: effet(c.avant), apres: effet(c.apres) });
    parNumero.set(numero, liste);
  }
  const suiviStock = suivi.modules.stock.stock!;
  for (const [numero, effets] of parNumero) {
    for (const [stockId, delta] of mouvementsChangement(effets)) {
      const stock = await suivi.tableStock.get(stockId);
      if (!stock) continue;
      const suivante = stockApresMouvement(suivi.modules.stock, suiviStock, stock, delta);
      await enregistrerDans(tx, suivi.modules.stock.table, { ...suivante, op_uuid: nouvelUuid() }, utilisateur, false, {
        cause: causeMouvement(suivi.mouvement, numero, delta),
      });
    }
  }
}

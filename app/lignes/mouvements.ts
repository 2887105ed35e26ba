import { calculerChamps } from '../definitions/calculs';
import { nombre } from '../definitions/nombres';
import type { DefinitionModule, DefinitionMouvement, DefinitionStockSuivi, Fiche } from '../definitions/types';
import { trouverReference } from './references';

/** The tables a movement rule reads: the stock table, and the table its lines name when not the stock. */
export interface TablesMouvement {
  stocks: readonly Fiche[];
  /** Records of the table the line's reference points to (the catalogue for a sale). */
  references: readonly Fiche[];
}

export interface ModulesMouvement {
  stock: DefinitionModule;
  /** The module the line's reference points to (the stock module itself for a purchase). */
  reference: DefinitionModule;
}

/**
 * The stock record a line takes from or adds to, by id, or undefined: for a purchase the stock its
 * reference names; for a sale the stock whose article link names the sold article (both may hold a
 * code or a designation; the same article either way).
 */
export function stockDeLigne(
  mouvement: DefinitionMouvement,
  reference: string,
  fiche: Fiche,
  modules: ModulesMouvement,
  tables: TablesMouvement,
): Fiche | undefined {
  const valeur = fiche[reference];
  const codeStock = modules.stock.champs[0].cle;
  if (!mouvement.lienStock) return trouverReference(tables.stocks, valeur, codeStock);
  const lien = mouvement.lienStock;
  const codeReference = modules.reference.champs[0].cle;
  const article = trouverReference(tables.references, valeur, codeReference);
  if (article) return tables.stocks.find((s) => trouverReference([article], s[lien], codeReference) === article);
  // An article not in the catalogue: a stock record linked by the same text still follows it.
  const brut = String(valeur ?? '').trim();
  return brut === '' ? undefined : tables.stocks.find((s) => String(s[lien] ?? '').trim() === brut);
}

export interface EffetStock {
  stockId: string;
  quantite: number;
}

/** What one stored line does to stock: nothing for a quote, a cancelled line or an unknown stock. */
export function effetLigne(
  mouvement: DefinitionMouvement,
  reference: string,
  champQuantite: string,
  fiche: Fiche | undefined,
  modules: ModulesMouvement,
  tables: TablesMouvement,
): EffetStock | undefined {
  if (!fiche) return undefined;
  if (mouvement.statutsSansMouvement.includes(String(fiche.statut ?? ''))) return undefined;
  const quantite = nombre(fiche[champQuantite]);
  if (quantite === 0) return undefined;
  const stock = stockDeLigne(mouvement, reference, fiche, modules, tables);
  return stock ? { stockId: String(stock.id), quantite: mouvement.sens * quantite } : undefined;
}

/**
 * The movements of a change of lines (before → after for each): the old effect moved back, the new
 * one applied, summed per stock record; stock records left unchanged are dropped.
 */
export function mouvementsChangement(
  effets: readonly { avant?: EffetStock; apres?: EffetStock }[],
): Map<string, number> {
  const parStock = new Map<string, number>();
  const ajouter = (e: EffetStock | undefined, signe: number) => {
    if (e) parStock.set(e.stockId, (parStock.get(e.stockId) ?? 0) + signe * e.quantite);
  };
  for (const { avant, apres } of effets) {
    ajouter(avant, -1);
    ajouter(apres, 1);
  }
  for (const [id, q] of parStock) if (q === 0) parStock.delete(id);
  return parStock;
}

/** The zone of a quantity: ≤ 0 out of stock, ≤ threshold low, else available. */
export function statutZone(suivi: DefinitionStockSuivi, quantite: number, seuil: number): string {
  if (quantite <= 0) return suivi.rupture;
  if (quantite <= seuil) return suivi.bas;
  return suivi.disponible;
}

/**
 * A stock record after a movement: the quantity moved, computed fields again, and the status
 * changed only when the quantity crossed into another zone (a status set by hand stays otherwise).
 */
export function stockApresMouvement(module: DefinitionModule, suivi: DefinitionStockSuivi, fiche: Fiche, delta: number): Fiche {
  const avant = nombre(fiche[suivi.quantite]);
  const apres = avant + delta;
  const seuil = nombre(fiche[suivi.seuil]);
  const suivante: Fiche = { ...fiche, [suivi.quantite]: apres };
  const zoneAvant = statutZone(suivi, avant, seuil);
  const zoneApres = statutZone(suivi, apres, seuil);
  if (zoneAvant !== zoneApres) suivante.statut = zoneApres;
  return calculerChamps(module, suivante);
}

/** "Vente VEN-2027-0012 : −12", the cause written in the stock record's journal entry. */
export function causeMouvement(mouvement: DefinitionMouvement, numero: string, delta: number): string {
  const signe = delta < 0 ? '\u2212' : '+';
  return `${mouvement.cause} ${numero} : ${signe}${Math.abs(delta)}`;
}

export interface MouvementStock {
  date: string;
  numero: string;
  quantite: number;
  table: string;
  id: string;
  modifieLe: string;
}

/**
 * The movements of one stock record, newest first, derived from the lines that name it: each
 * line's current effect (a quote or a cancelled line shows nothing), dated by its document date.
 */
export function mouvementsDuStock(
  stock: Fiche,
  sources: readonly { module: DefinitionModule; fiches: readonly Fiche[]; references: readonly Fiche[]; referenceModule: DefinitionModule }[],
  moduleStock: DefinitionModule,
  stocks: readonly Fiche[],
): MouvementStock[] {
  const resultat: MouvementStock[] = [];
  for (const s of sources) {
    const l = s.module.lignes;
    if (!l?.mouvement) continue;
    const modules = { stock: moduleStock, reference: s.referenceModule };
    const tables = { stocks, references: s.references };
    for (const f of s.fiches) {
      const e = effetLigne(l.mouvement, l.reference, l.quantite, f, modules, tables);
      if (!e || e.stockId !== String(stock.id)) continue;
      resultat.push({
        date: String(f[l.date] ?? ''),
        numero: String(f[s.module.champs[0].cle] ?? ''),
        quantite: e.quantite,
        table: s.module.table,
        id: String(f.id),
        modifieLe: String(f.modifie_le ?? ''),
      });
    }
  }
  const cle = (m: MouvementStock) => `${/^(\d{2})\/(\d{2})\/(\d{4})$/.exec(m.date)?.slice(1).reverse().join('-') ?? m.date}|${m.modifieLe}`;
  return resultat.sort((a, b) => (cle(a) < cle(b) ? 1 : cle(a) > cle(b) ? -1 : 0));
}

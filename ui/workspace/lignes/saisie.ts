/**
 * The multi-line form as one value and pure transitions: shared fields, lines, the one payment.
 * Saving turns it into ordinary records sharing the document number.
 */
import { calculerChamps, nombre } from '../../../app/definitions';
import type { DefinitionLignes, DefinitionModule, Fiche } from '../../../app/definitions';
import {
  champsPartages,
  effetLigne,
  repartirPaiement,
  stockDeLigne,
  trouverReference,
  type ModulesMouvement,
} from '../../../app/lignes';
import type { ChangementDocument } from '../../../app/store';
import { libellePrincipal } from '../../../app/format';
import { estVide, validerValeurs, valeurParDefaut, type ValeursFormulaire } from '../formulaire/regles';
import { chercherCode } from '../regles/scan';

export interface LigneSaisie {
  /** Stable key of the row on screen. */
  cle: number;
  /** The stored line edited, with the version it was read at. */
  id?: string;
  versionBase?: number;
  valeurs: ValeursFormulaire;
}

export interface Saisie {
  partages: ValeursFormulaire;
  lignes: LigneSaisie[];
  paye: number | '';
  /** The stored lines of the document being edited (removed ones are deleted at save). */
  originales: Fiche[];
  prochaineCle: number;
}

export type ModuleLignes = DefinitionModule & { lignes: DefinitionLignes };

export function accepteLignes(module: DefinitionModule): module is ModuleLignes {
  return module.lignes !== undefined;
}

function ligneVide(module: ModuleLignes, cle: number): LigneSaisie {
  const valeurs: ValeursFormulaire = {};
  for (const c of module.lignes.champs) {
    const champ = module.champs.find((x) => x.cle === c);
    valeurs[c] = champ ? valeurParDefaut(champ) : '';
  }
  return { cle, valeurs };
}

export function nouvelleSaisie(module: ModuleLignes): Saisie {
  const partages: ValeursFormulaire = {};
  for (const cle of champsPartages(module, module.lignes)) {
    const champ = module.champs.find((c) => c.cle === cle)!;
    partages[cle] = valeurParDefaut(champ);
  }
  return { partages, lignes: [ligneVide(module, 1)], paye: '', originales: [], prochaineCle: 2 };
}

/** The form of a stored document: shared fields from its first line, its lines, the sum of their payments. */
export function saisieDuDocument(module: ModuleLignes, lignes: readonly Fiche[]): Saisie {
  const premiere = lignes[0] ?? {};
  const partages: ValeursFormulaire = {};
  for (const cle of champsPartages(module, module.lignes)) partages[cle] = premiere[cle] ?? '';
  const saisies = lignes.map((f, i) => {
    const valeurs: ValeursFormulaire = {};
    for (const c of module.lignes.champs) valeurs[c] = f[c] ?? '';
    return { cle: i + 1, id: String(f.id), versionBase: nombre(f.version_enregistrement) || 1, valeurs };
  });
  const paye = lignes.reduce((s, f) => s + nombre(f[module.lignes.paye]), 0);
  return { partages, lignes: saisies, paye, originales: [...lignes], prochaineCle: saisies.length + 1 };
}

export function ajouterLigne(module: ModuleLignes, s: Saisie): Saisie {
  return { ...s, lignes: [...s.lignes, ligneVide(module, s.prochaineCle)], prochaineCle: s.prochaineCle + 1 };
}

/** Removes the row at position n (from 1); the last row stays, emptied. */
export function retirerLigne(module: ModuleLignes, s: Saisie, n: number): Saisie {
  const lignes = s.lignes.filter((_, i) => i !== n - 1);
  if (lignes.length === 0) return { ...s, lignes: [ligneVide(module, s.prochaineCle)], prochaineCle: s.prochaineCle + 1 };
  return { ...s, lignes };
}

export function changerPartage(s: Saisie, cle: string, valeur: unknown): Saisie {
  return { ...s, partages: { ...s.partages, [cle]: valeur } };
}

/**
 * A line's field changed; choosing its reference copies the referenced record's price (a code or a
 * designation names it), which stays editable after.
 */
export function changerLigne(
  module: ModuleLignes,
  s: Saisie,
  n: number,
  cle: string,
  valeur: unknown,
  references: { module: DefinitionModule; fiches: readonly Fiche[] } | undefined,
): Saisie {
  const lignes = s.lignes.map((l, i) => {
    if (i !== n - 1) return l;
    const valeurs = { ...l.valeurs, [cle]: valeur };
    if (cle === module.lignes.reference && references) {
      const cible = trouverReference(references.fiches, valeur, references.module.champs[0]?.cle ?? '');
      const prix = cible?.[module.lignes.prixSource];
      if (cible && !estVide(prix)) valeurs[module.lignes.prix] = Number(prix);
    }
    return { ...l, valeurs };
  });
  return { ...s, lignes };
}

/** The records the form stands for, in line order, computed fields included and the payment allocated. */
export function fichesSaisie(module: ModuleLignes, s: Saisie): Fiche[] {
  const brutes = s.lignes.map((l) => calculerChamps(module, { ...s.partages, ...l.valeurs, [module.lignes.paye]: 0 }));
  const parts = repartirPaiement(
    brutes.map((f) => nombre(f[module.lignes.total])),
    nombre(s.paye),
  );
  return brutes.map((f, i) => {
    const fiche = calculerChamps(module, { ...f, [module.lignes.paye]: parts[i] });
    const id = s.lignes[i].id;
    return id ? { ...fiche, id } : fiche;
  });
}

export function totalSaisie(module: ModuleLignes, s: Saisie): number {
  return fichesSaisie(module, s).reduce((t, f) => t + nombre(f[module.lignes.total]), 0);
}

/** What a save sends: every line (as a new version of its stored line when edited) and the removed lines. */
export function changementSaisie(module: ModuleLignes, s: Saisie): ChangementDocument {
  const fiches = fichesSaisie(module, s);
  const gardes = new Set(s.lignes.flatMap((l) => (l.id ? [l.id] : [])));
  return {
    lignes: fiches.map((fiche, i) => ({ fiche: { ...fiche, est_exemple: false }, versionBase: s.lignes[i].versionBase })),
    supprimees: s.originales
      .filter((f) => !gardes.has(String(f.id)))
      .map((f) => ({ id: String(f.id), versionBase: nombre(f.version_enregistrement) || 1 })),
  };
}

/** Error keys: a shared field's key, or "ligne-{n}-{key}" for a line's field. */
export function validerSaisie(module: ModuleLignes, s: Saisie): Record<string, string> {
  const erreurs: Record<string, string> = {};
  const partages = champsPartages(module, module.lignes);
  const fiches = fichesSaisie(module, s);
  Object.assign(
    erreurs,
    validerValeurs(
      module.champs.filter((c) => partages.includes(c.cle)),
      fiches[0] ?? s.partages,
    ),
  );
  const champsLigne = module.champs.filter((c) => module.lignes.champs.includes(c.cle));
  fiches.forEach((f, i) => {
    for (const [cle, message] of Object.entries(validerValeurs(champsLigne, f))) erreurs[`ligne-${i + 1}-${cle}`] = message;
  });
  if (s.paye !== '' && Number(s.paye) < 0) {
    const champ = module.champs.find((c) => c.cle === module.lignes.paye);
    erreurs[module.lignes.paye] = `Le champ « ${champ?.libelle ?? module.lignes.paye} » ne peut pas être négatif.`;
  }
  return erreurs;
}

export interface TablesStock {
  stock: DefinitionModule;
  stocks: readonly Fiche[];
  reference: DefinitionModule;
  references: readonly Fiche[];
}

/**
 * The stock note of each line: "Stock insuffisant : 8 Sacs en stock" when the document takes more
 * than the stock holds (what its stored lines already took counts as available), "Article sans
 * stock suivi" when a sale names an article no stock follows; nothing otherwise.
 */
export function alertesStock(module: ModuleLignes, s: Saisie, tables: TablesStock | undefined): (string | undefined)[] {
  const mv = module.lignes.mouvement;
  if (!mv || !tables || !tables.stock.stock) return s.lignes.map(() => undefined);
  const suivi = tables.stock.stock;
  const modules: ModulesMouvement = { stock: tables.stock, reference: tables.reference };
  const tablesMv = { stocks: tables.stocks, references: tables.references };
  const fiches = fichesSaisie(module, s);
  const ref = module.lignes.reference;
  const qte = module.lignes.quantite;
  // What the document takes per stock record, less what its stored lines already took.
  const besoin = new Map<string, number>();
  for (const f of fiches) {
    const e = effetLigne(mv, ref, qte, f, modules, tablesMv);
    if (e) besoin.set(e.stockId, (besoin.get(e.stockId) ?? 0) - e.quantite);
  }
  for (const f of s.originales) {
    const e = effetLigne(mv, ref, qte, f, modules, tablesMv);
    if (e) besoin.set(e.stockId, (besoin.get(e.stockId) ?? 0) + e.quantite);
  }
  return fiches.map((f) => {
    if (estVide(f[ref])) return undefined;
    const stock = stockDeLigne(mv, ref, f, modules, tablesMv);
    if (!stock) return mv.lienStock ? 'Article sans stock suivi' : undefined;
    if (mv.sens > 0 || mv.statutsSansMouvement.includes(String(f.statut ?? ''))) return undefined;
    const enStock = nombre(stock[suivi.quantite]);
    const pris = besoin.get(String(stock.id)) ?? 0;
    return pris > enStock ? `Stock insuffisant : ${enStock} ${String(stock[suivi.unite] ?? '').trim()} en stock`.replace('  ', ' ') : undefined;
  });
}

export type IssueScanSaisie = { saisie: Saisie; ligne: number } | { inconnu: true };

/**
 * A code read by a barcode scanner into the form (its scan field, or line `cible`'s article
 * field): the article already on a line gets one more, else it takes a line of its own (the
 * scanned line, the empty last line, or a new one) with a quantity of 1 and its price.
 */
export function scannerDansSaisie(
  module: ModuleLignes,
  s: Saisie,
  code: string,
  references: { module: DefinitionModule; fiches: readonly Fiche[] },
  cible?: number,
): IssueScanSaisie {
  const cleCode = references.module.champs[0]?.cle ?? '';
  const trouve = chercherCode(code, references.fiches, cleCode);
  if (trouve.genre === 'aucune') return { inconnu: true };
  const article = trouve.genre === 'unique' ? trouve.fiche : trouve.fiches[0]!;
  const ref = module.lignes.reference;
  const qte = module.lignes.quantite;
  const deja = s.lignes.findIndex((l, i) => i + 1 !== cible && trouverReference(references.fiches, l.valeurs[ref], cleCode)?.id === article.id);
  if (deja >= 0) {
    let suivante = changerLigne(module, s, deja + 1, qte, nombre(s.lignes[deja]!.valeurs[qte]) + 1, references);
    if (cible !== undefined) suivante = changerLigne(module, suivante, cible, ref, '', undefined);
    return { saisie: suivante, ligne: deja + 1 };
  }
  let suivante = s;
  let n = cible;
  if (n === undefined) {
    const derniere = s.lignes[s.lignes.length - 1];
    if (derniere && estVide(derniere.valeurs[ref])) n = s.lignes.length;
    else {
      suivante = ajouterLigne(module, s);
      n = suivante.lignes.length;
    }
  }
  suivante = changerLigne(module, suivante, n, ref, libellePrincipal(article), references);
  if (estVide(suivante.lignes[n - 1]!.valeurs[qte]) || nombre(suivante.lignes[n - 1]!.valeurs[qte]) === 0) suivante = changerLigne(module, suivante, n, qte, 1, references);
  return { saisie: suivante, ligne: n };
}

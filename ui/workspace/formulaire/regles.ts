import { estArchivee } from '../regles/marques';
import { aujourdhui, calculerChamps, moduleParTable } from '../../../app/definitions';
import { erreurNombre, libellePrincipal, validerDate } from '../../../app/format';
import type { ChampModule, Fiche, ModuleEspace } from '../types';

/** Form values: field key → text, number or empty text (plus `id` when editing). */
export type ValeursFormulaire = Record<string, unknown>;

export function estVide(valeur: unknown): boolean {
  return valeur === undefined || valeur === null || String(valeur).trim() === '';
}

/** Default value of one field of a new record. */
export function valeurParDefaut(champ: ChampModule): unknown {
  if (champ.auto) return champ.auto();
  if (champ.type === 'date') return aujourdhui();
  if ((champ.type === 'statut' || champ.type === 'select') && champ.options && champ.options.length > 0)
    return champ.options[0];
  if (champ.type === 'booleen') return true;
  if (champ.zeroParDefaut) return 0;
  return '';
}

export function valeursParDefaut(champs: readonly ChampModule[]): ValeursFormulaire {
  const valeurs: ValeursFormulaire = {};
  for (const champ of champs) valeurs[champ.cle] = valeurParDefaut(champ);
  return valeurs;
}

/** A new form: the draft's values, and the default wherever the draft has nothing. */
export function valeursNouveauFormulaire(
  champs: readonly ChampModule[],
  brouillon: ValeursFormulaire | null,
): ValeursFormulaire {
  const valeurs: ValeursFormulaire = { ...(brouillon ?? {}) };
  delete valeurs.id;
  for (const champ of champs) {
    const v = valeurs[champ.cle];
    if (v === undefined || v === '') valeurs[champ.cle] = valeurParDefaut(champ);
  }
  return valeurs;
}

/** An edit form: the record's value of every field (empty text when missing) and its id. */
export function valeursEdition(champs: readonly ChampModule[], fiche: Fiche): ValeursFormulaire {
  const valeurs: ValeursFormulaire = { id: fiche.id };
  for (const champ of champs) valeurs[champ.cle] = fiche[champ.cle] ?? '';
  return valeurs;
}

/** What the form shows and saves: its values with every computed field recomputed in order. */
export function valeursEffectives(module: ModuleEspace, valeurs: ValeursFormulaire): ValeursFormulaire {
  return calculerChamps(module, valeurs);
}

/** Field key → message, at most one per field, the first rule that applies. */
export function validerValeurs(
  champs: readonly ChampModule[],
  effectives: ValeursFormulaire,
): Record<string, string> {
  const erreurs: Record<string, string> = {};
  for (const champ of champs) {
    const v = effectives[champ.cle];
    if (champ.obligatoire && estVide(v)) {
      erreurs[champ.cle] = `Le champ « ${champ.libelle} » est obligatoire.`;
    } else if (champ.type === 'date' && !estVide(v)) {
      const r = validerDate(String(v));
      if (!r.valide) erreurs[champ.cle] = r.erreur ?? '';
    } else if (erreurNombre(champ, v)) {
      erreurs[champ.cle] = erreurNombre(champ, v) ?? '';
    } else if ((champ.type === 'entier' || champ.type === 'montant') && v !== '' && v !== undefined && Number(v) < 0) {
      erreurs[champ.cle] = `Le champ « ${champ.libelle} » ne peut pas être négatif.`;
    }
  }
  return erreurs;
}

/**
 * A field change: the new value, and when a reference field names a record of its table by its
 * main label, that record's unit price copied into this form's own unit price.
 */
export function appliquerChangement(
  module: Pick<ModuleEspace, 'champs'>,
  valeurs: ValeursFormulaire,
  cle: string,
  valeur: unknown,
  tablesReferencees: Readonly<Record<string, readonly Fiche[]>>,
): ValeursFormulaire {
  const suivantes = { ...valeurs, [cle]: valeur };
  const champ = module.champs.find((c) => c.cle === cle);
  if (champ?.type === 'reference' && champ.reference && typeof valeur === 'string' && valeur.trim() !== '') {
    const cherche = valeur.trim();
    const cible = (tablesReferencees[champ.reference] ?? []).find((f) => libellePrincipal(f) === cherche);
    const prix = cible?.prix_unitaire;
    if (cible && prix !== undefined && prix !== null && prix !== '' && module.champs.some((c) => c.cle === 'prix_unitaire'))
      suivantes.prix_unitaire = Number(prix);
  }
  return suivantes;
}

/** The record handed to the save path. */
export function ficheAEnregistrer(effectives: ValeursFormulaire, idEdition: string | null): Fiche {
  const fiche: Fiche = { ...effectives, est_exemple: false };
  if (idEdition) fiche.id = idEdition;
  else delete fiche.id;
  return fiche;
}

/**
 * Fields of the quick-creation dialog: the first six that are neither computed nor multi-line,
 * then every other required field, since the creation validates them all and would otherwise
 * refuse a record the dialog gives no way to complete.
 */
export function champsCreationRapide(champs: readonly ChampModule[]): ChampModule[] {
  const saisissables = champs.filter((c) => c.type !== 'calcule' && c.type !== 'textarea');
  const premiers = saisissables.slice(0, 6);
  return [...premiers, ...saisissables.slice(6).filter((c) => c.obligatoire)];
}

/** Quick-creation check over every field of the target module: the first error, or null. */
export function validerCreationRapide(module: ModuleEspace, valeurs: ValeursFormulaire): { fiche: Fiche } | { erreur: string } {
  const effectives = calculerChamps(module, valeurs);
  for (const champ of module.champs) {
    const v = effectives[champ.cle];
    if (champ.obligatoire && estVide(v)) return { erreur: `Le champ « ${champ.libelle} » est obligatoire.` };
    if (champ.type === 'date' && !estVide(v)) {
      const r = validerDate(String(v));
      if (!r.valide) return { erreur: `${champ.libelle} : ${r.erreur ?? ''}` };
    }
    const nombre = erreurNombre(champ, v);
    if (nombre) return { erreur: `${champ.libelle} : ${nombre}` };
  }
  return { fiche: { ...effectives, est_exemple: false } };
}

/** localStorage key of a module's new-record draft (or of one record's edit), kept apart for training mode. */
export function cleBrouillon(moduleId: string, formation: boolean, idEdition?: string): string {
  const base = `zelvar-draft-${moduleId}-${formation ? 'form' : 'op'}`;
  return idEdition === undefined ? base : `${base}-edition-${idEdition}`;
}

/**
 * The names a reference field offers for the records of its table: their main labels (the
 * designation), each once, without the records taken out of use (archived articles); a record
 * that already names one keeps its text.
 */
export function libellesProposes(table: string, fiches: readonly Fiche[]): string[] {
  const cible = moduleParTable(table);
  return [...new Set(fiches.filter((f) => !(cible && estArchivee(cible, f))).map((f) => libellePrincipal(f)))];
}

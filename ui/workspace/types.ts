/**
 * What the workspace reads from a module definition. Kept structural so that the pure rules
 * can be exercised with small fixtures; the real definitions satisfy these shapes.
 */
export type Fiche = Record<string, unknown>;

export type TypeChamp =
  | 'texte'
  | 'textarea'
  | 'select'
  | 'statut'
  | 'montant'
  | 'entier'
  | 'decimal'
  | 'date'
  | 'calcule'
  | 'reference'
  | 'booleen';

export interface ChampModule {
  cle: string;
  libelle: string;
  type: TypeChamp;
  obligatoire?: boolean;
  court?: boolean;
  options?: readonly string[];
  auto?: () => string;
  calcule?: (fiche: Fiche) => number;
  reference?: string;
}

export interface IndicateurModule {
  libelle: string;
  formule: (fiches: Fiche[]) => number;
  estMontant?: boolean;
}

export interface ModuleEspace {
  id: string;
  nom: string;
  table: string;
  objetCentral: string;
  champs: readonly ChampModule[];
  colonnes: readonly string[];
  triDefaut?: { colonne: string; sens: SensTri } | null;
  indicateurs: readonly IndicateurModule[];
}

export type SensTri = 'asc' | 'desc';
export type Vue = 'liste' | 'formulaire' | 'fiche';

export function champDe(module: Pick<ModuleEspace, 'champs'>, cle: string): ChampModule | undefined {
  return module.champs.find((c) => c.cle === cle);
}

/** The module's status field: the first field of type statut. */
export function champStatut(module: Pick<ModuleEspace, 'champs'>): ChampModule | undefined {
  return module.champs.find((c) => c.type === 'statut');
}

/** A business record as the definitions see it: field key → stored value. */
export type Fiche = Record<string, unknown>;

/** The eleven field types; their rendering and formatting live with the input components. */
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

export interface DefinitionChamp {
  cle: string;
  libelle: string;
  type: TypeChamp;
  /** Default false. */
  obligatoire?: boolean;
  /** Default false: a short value gets a narrow slot in the form. */
  court?: boolean;
  /** Allowed values of `select` and `statut` fields, in display order; a new record takes the first. */
  options?: readonly string[];
  /** A new record's form starts at 0 here (one of a pair of amounts, of which only one side applies). */
  zeroParDefaut?: boolean;
  /** Proposes the value of a new record (and of an empty CSV cell). */
  auto?: () => string;
  /** For `calcule` fields: the value from the record's other fields (never negative, except a signed movement). */
  calcule?: (fiche: Fiche) => number;
  /** For `reference` fields: the table of the module pointed to. */
  reference?: string;
}

export interface DefinitionIndicateur {
  libelle: string;
  formule: (fiches: readonly Fiche[]) => number;
  /** Shown as an amount in the organisation's currency rather than a plain number. */
  estMontant: boolean;
}

export interface DefinitionDocument {
  id: string;
  nom: string;
  format: 'A4';
  signable: boolean;
}

export interface TriDefaut {
  colonne: string;
  sens: 'asc' | 'desc';
}

export interface DefinitionModule {
  id: string;
  nom: string;
  nomCourt?: string;
  icone: string;
  table: string;
  objetCentral: string;
  champs: readonly DefinitionChamp[];
  colonnes: readonly string[];
  triDefaut: TriDefaut;
  indicateurs: readonly DefinitionIndicateur[];
  documents: readonly DefinitionDocument[];
  exemples: readonly Fiche[];
  /** The money column the phone list shows (the selling price); by default its first money list column. */
  colonneMontantCompacte?: string;
  /** Quantity and threshold fields: a record at or below its threshold is marked in lists. */
  alerteStock?: { quantite: string; seuil: string };
  /** The status of a record taken out of use: marked in lists, no longer offered by reference choices. */
  statutArchive?: string;
  /** Module-specific settings; no module of this program has any. */
  parametres: readonly Fiche[];
}

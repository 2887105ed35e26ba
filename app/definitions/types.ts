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
  /** Proposes the value of a new record (and of an empty CSV cell). */
  auto?: () => string;
  /** For `calcule` fields: the value from the record's other fields, never negative. */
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

/**
 * Where a counter receipt reads a sale: its number (the first field, shared by the lines of a
 * document), date, the article referenced and the line's figures, and the document's payment.
 */
export interface DefinitionTicket {
  numero: string;
  date: string;
  article: string;
  quantite: string;
  prixUnitaire: string;
  montant: string;
  verse: string;
  reste: string;
  modePaiement: string;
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
  /** Module-specific settings; no module of this program has any. */
  parametres: readonly Fiche[];
  /** A module whose records are sales offers a counter receipt of them. */
  ticket?: DefinitionTicket;
}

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
  /** The field that names a record in documents and reference choices (its designation). */
  champDesignation?: string;
  /** Records with these statuses are not offered when a reference to this module is chosen. */
  statutsHorsChoix?: readonly string[];
  /** Present when one document of this module may hold several articles. */
  lignes?: DefinitionLignes;
  /** Present when this module's records are stock whose quantity follows sales and purchases. */
  stock?: DefinitionStockSuivi;
}

/**
 * A document of several articles is several ordinary records sharing the value of the first field:
 * one per line, the fields not listed here equal on every line.
 */
export interface DefinitionLignes {
  /** Fields entered per line, in order; the computed fields are per line as well. */
  champs: readonly string[];
  /** The line's reference field: choosing it copies the referenced record's `prixSource` into `prix`. */
  reference: string;
  prixSource: string;
  prix: string;
  quantite: string;
  total: string;
  /** The document's one payment, allocated to the lines in order. */
  paye: string;
  reste: string;
  date: string;
  /** Fields printed in the client or supplier block. */
  partie: readonly string[];
  libellePartie: string;
  modePaiement?: string;
  /** Title by status; `titre` for any other status. */
  titre: string;
  phraseMontant: string;
  titresParStatut: readonly TitreParStatut[];
  mouvement?: DefinitionMouvement;
  /** A quote turned into a sale: status by the payment entered. */
  transformation?: { depuis: string; payee: string; partielle: string; sansPaiement: string };
}

export interface TitreParStatut {
  statut: string;
  titre: string;
  /** Days of validity printed as "Valable jusqu'au {date}", counted from the document date. */
  validiteJours?: number;
  /** A quote shows neither the paid amount nor the remainder. */
  sansPaiement?: boolean;
  phraseMontant?: string;
}

/** How a line moves stock. */
export interface DefinitionMouvement {
  /** Names the cause in the stock record's journal entry ("Vente VEN-2027-0012 : −12"). */
  cause: string;
  sens: 1 | -1;
  /** The stock table. */
  table: string;
  /**
   * The stock record's field naming the same record as the line's reference; absent when the
   * line's reference names the stock record itself.
   */
  lienStock?: string;
  /** Statuses of lines that move nothing (a quote, a cancelled record). */
  statutsSansMouvement: readonly string[];
}

export interface DefinitionStockSuivi {
  quantite: string;
  seuil: string;
  unite: string;
  /** Status followed on a crossing: ≤ 0, ≤ threshold, above. */
  rupture: string;
  bas: string;
  disponible: string;
}

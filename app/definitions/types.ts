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

/**
 * A record whose status makes its sheet another document than the module's central object: a
 * quote is printed as such, valid for a number of days, without the payment fields.
 */
export interface DocumentSelonStatut {
  statut: string;
  /** The document's title in place of the central object ("Devis"). */
  titre: string;
  /** Days of validity from the record's date field below (else from the document's date). */
  validiteJours?: number;
  champDate?: string;
  /** Fields the document leaves out. */
  champsOmis: readonly string[];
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

/**
 * A module's part in the shop's day (home figures, credits and debts, the cash close): which of
 * its fields hold the date, the money and the party.
 */
export type RoleJournee =
  | {
      role: 'ventes';
      date: string;
      total: string;
      verse: string;
      reste: string;
      partie: string;
      mode: string;
      statutDevis: string;
      /**
       * What of `verse` came later through the credit book: counted on the day of its cash-book
       * record, not again as the sale's own takings.
       */
      recouvre: string;
      /** The document's number, and the statuses a payment leaves it in (settled, partly paid). */
      numero: string;
      statutSolde: string;
      statutAcompte: string;
    }
  | {
      role: 'achats';
      date: string;
      total: string;
      verse: string;
      reste: string;
      partie: string;
      telephone: string;
      recouvre: string;
      numero: string;
      statutSolde: string;
      statutAcompte: string;
    }
  | {
      role: 'caisse';
      date: string;
      entree: string;
      sortie: string;
      mode: string;
      type: string;
      typeRecouvrement: string;
      modeEspeces: string;
      /** What the day's own writes (recoveries, supplier payments, the close's difference) fill in. */
      numero: string;
      libelle: string;
      typeReglement: string;
      typeEcart: string;
      statutValide: string;
    };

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
  /** Record sheets that are another document for some statuses; by default the central object. */
  documentsSelonStatut?: readonly DocumentSelonStatut[];
  exemples: readonly Fiche[];
  /** The money column the phone list shows (the selling price); by default its first money list column. */
  colonneMontantCompacte?: string;
  /** The status of a record taken out of use: marked in lists, no longer offered by reference choices. */
  statutArchive?: string;
  /** Module-specific settings; no module of this program has any. */
  parametres: readonly Fiche[];
  /** A module whose records are sales offers a counter receipt of them. */
  ticket?: DefinitionTicket;
  /** A module of articles offers shelf labels of its selected records: their code, name and price. */
  etiquettes?: { code: string; designation: string; prix: string };
  journee?: RoleJournee;
  /** Present when one document of this module may hold several articles. */
  lignes?: DefinitionLignes;
  /**
   * Present when this module's records are stock: its quantity and threshold (a record at or below
   * its threshold is marked in lists and alerts the day's home screen), followed by sales and purchases.
   */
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
  /**
   * The document's title; a status named by the module's `documentsSelonStatut` (a quote) takes
   * that document's title, validity and omitted fields instead, as the record's own sheet does.
   */
  titre: string;
  /** "Arrêtée la présente facture à la somme de", before the amount in words; by status where it differs. */
  phraseMontant: string;
  phrasesMontantParStatut?: Readonly<Record<string, string>>;
  mouvement?: DefinitionMouvement;
  /** A quote turned into a sale: status by the payment entered. */
  transformation?: { depuis: string; payee: string; partielle: string; sansPaiement: string };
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

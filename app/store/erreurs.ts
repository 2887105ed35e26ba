/** The store's one error: every failure of a store operation reaches its caller as this. */
export class ErreurStockage extends Error {
  override name = 'ErreurStockage';

  /** The engine's own name and text of the failure, for a details view: never the message itself. */
  readonly details: string;

  constructor(message: string, options?: { cause?: unknown; details?: string }) {
    super(message, options);
    this.details = options?.details ?? '';
  }
}

const DISQUE_PLEIN = 'Espace disque insuffisant : libérez de la place puis réessayez.';
const BASE_FERMEE = "Base locale fermée : rechargez l'application puis réessayez.";
const DONNEE_REFUSEE = 'Donnée refusée par la base locale : vérifiez la saisie puis réessayez.';

/**
 * What the user is told for each engine's error name. A full disk comes as "QuotaExceededError"
 * from Chromium and as a bare "AbortError" of the transaction from WebKit; "UnknownError" is what a
 * second window holding the same database gives.
 */
const MESSAGES: Readonly<Record<string, string>> = {
  QuotaExceededError: DISQUE_PLEIN,
  AbortError: DISQUE_PLEIN,
  UnknownError:
    "Base locale inaccessible, peut-être ouverte dans une autre fenêtre de l'application : fermez les autres fenêtres puis réessayez.",
  DatabaseClosedError: BASE_FERMEE,
  InvalidStateError: BASE_FERMEE,
  TransactionInactiveError: BASE_FERMEE,
  VersionError: "Base locale enregistrée par une version plus récente de l'application : installez-la pour ouvrir ces données.",
  TimeoutError: 'La base locale ne répond pas : réessayez dans un instant.',
  MissingAPIError: 'Stockage local indisponible dans ce navigateur : rien ne peut être enregistré.',
  ConstraintError: DONNEE_REFUSEE,
  DataError: DONNEE_REFUSEE,
  DataCloneError: DONNEE_REFUSEE,
};

const MESSAGE_PAR_DEFAUT = "Échec de l'accès à la base locale : réessayez, puis redémarrez l'application si l'erreur persiste.";

/** The name that says most: the engine's error a wrapper (Dexie's) carries, when it is a known one. */
function nomTechnique(erreur: unknown): { nom: string; texte: string } {
  const lire = (e: unknown) => {
    const x = e as { name?: unknown; message?: unknown } | null;
    return { nom: typeof x?.name === 'string' ? x.name : '', texte: typeof x?.message === 'string' ? x.message : '' };
  };
  const exterieur = lire(erreur);
  const interieur = lire((erreur as { inner?: unknown } | null)?.inner);
  return interieur.nom in MESSAGES ? interieur : exterieur;
}

/** The French message for an engine's error name (the message of the default when unknown). */
export function messageStockage(nom: string): string {
  return Object.hasOwn(MESSAGES, nom) ? MESSAGES[nom] : MESSAGE_PAR_DEFAUT;
}

/** Turns an IndexedDB/Dexie failure into a named French error, keeping the original as `cause`. */
export function versErreurStockage(erreur: unknown): ErreurStockage {
  if (erreur instanceof ErreurStockage) return erreur;
  const { nom, texte } = nomTechnique(erreur);
  const details = [nom || 'Erreur', texte].filter((t) => t !== '').join(' : ');
  return new ErreurStockage(messageStockage(nom), { cause: erreur, details });
}

/** Runs a store operation and reports any failure as an `ErreurStockage`. */
export async function executer<T>(operation: () => Promise<T>): Promise<T> {
  try {
    return await operation();
  } catch (erreur) {
    throw versErreurStockage(erreur);
  }
}

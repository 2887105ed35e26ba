import type { FicheStockee, Tombstone } from '../app/store';

/** One pending conflict: this installation's version against the other side's. */
export interface ConflitSync {
  table: string;
  id: string;
  local: FicheStockee;
  distant: FicheStockee;
  source: 'paquet' | 'wifi';
  /**
   * A deletion met an edit: which side deleted the record. That side's version is then only the
   * record's id and the version it deleted.
   */
  suppression?: 'locale' | 'distante';
}

/** The deleted side of a conflict: the record's id and the version its tombstone deleted. */
export function ficheSupprimee(id: string, t: Pick<Tombstone, 'version_supprimee'>): FicheStockee {
  return { id, version_enregistrement: t.version_supprimee } as FicheStockee;
}

export type ChoixConflit = 'local' | 'distant';

/** What applying a choice did: settled, or shown again with the stored record, or dropped. */
export type IssueChoix =
  | { etat: 'resolu'; message: string }
  | { etat: 'rafraichi'; local: FicheStockee; message: string }
  | { etat: 'abandonne'; message: string };

const cle = (c: Pick<ConflitSync, 'table' | 'id'>) => `${c.table}|${c.id}`;

/**
 * The running application's one queue of pending conflicts, in arrival order, kept in memory only.
 * A conflict already waiting for the same record is replaced in place: resolving a re-import twice
 * would otherwise undo the first resolution.
 */
export class FileConflits {
  private conflits: readonly ConflitSync[] = [];
  private readonly abonnes = new Set<() => void>();

  instantane = (): readonly ConflitSync[] => this.conflits;

  abonner = (abonne: () => void): (() => void) => {
    this.abonnes.add(abonne);
    return () => {
      this.abonnes.delete(abonne);
    };
  };

  ajouter(nouveaux: readonly ConflitSync[]): void {
    if (nouveaux.length === 0) return;
    const liste = [...this.conflits];
    const positions = new Map(liste.map((c, i) => [cle(c), i]));
    for (const c of nouveaux) {
      const i = positions.get(cle(c));
      if (i === undefined) {
        positions.set(cle(c), liste.length);
        liste.push(c);
      } else {
        liste[i] = c;
      }
    }
    this.poser(liste);
  }

  /** Takes that conflict out (it may no longer be first if the queue changed meanwhile). */
  retirer(conflit: ConflitSync): void {
    this.poser(this.conflits.filter((c) => c !== conflit));
  }

  /** Shows a conflict again with the record now stored on this side. */
  rafraichir(conflit: ConflitSync, local: FicheStockee): void {
    this.poser(this.conflits.map((c) => (c === conflit ? { ...c, local } : c)));
  }

  vider(): void {
    if (this.conflits.length > 0) this.poser([]);
  }

  private poser(liste: readonly ConflitSync[]): void {
    this.conflits = Object.freeze(liste);
    for (const a of this.abonnes) a();
  }
}

export const fileConflits = new FileConflits();

export type ResolutionConflit = (conflit: ConflitSync, choix: ChoixConflit, utilisateur: string) => Promise<IssueChoix>;

const resolutions = new Map<ConflitSync['source'], ResolutionConflit>();

/** The collaborator client registers its own resolution of "wifi" conflicts during its session. */
export function enregistrerResolution(source: ConflitSync['source'], resolution: ResolutionConflit): () => void {
  resolutions.set(source, resolution);
  return () => {
    if (resolutions.get(source) === resolution) resolutions.delete(source);
  };
}

export function resolutionPour(source: ConflitSync['source']): ResolutionConflit | undefined {
  return resolutions.get(source);
}

/** Automatic locking: 15 minutes without a pointer or key press, or 15 minutes in the background. */

export const DELAI_VERROUILLAGE_MS = 900_000;
export const INTERVALLE_VERIFICATION_MS = 15_000;

export const RAISONS_VERROUILLAGE = Object.freeze({
  manuel: 'Session verrouillée manuellement.',
  inactivite: "Verrouillage automatique après 15 minutes d'inactivité.",
  arrierePlan: 'Verrouillage automatique après 15 minutes en arrière-plan.',
});

export const RAISON_PAR_DEFAUT = 'Session verrouillée — Déverrouillage local par PIN';

/** How long a session may stay idle or in the background, and what ending it says. */
export interface RegleInactivite {
  delaiMs: number;
  raisons: { inactivite: string; arrierePlan: string };
}

/** The owner's installation locks after 15 minutes. */
export const REGLE_VERROUILLAGE: RegleInactivite = Object.freeze({ delaiMs: DELAI_VERROUILLAGE_MS, raisons: RAISONS_VERROUILLAGE });

/** Time source and repeating timer, injectable so the rules can be driven by a fake clock. */
export interface Horloge {
  maintenant(): number;
  repeter(action: () => void, intervalleMs: number): () => void;
}

export const horlogeSysteme: Horloge = {
  maintenant: () => Date.now(),
  repeter(action, intervalleMs) {
    const minuterie = setInterval(action, intervalleMs);
    return () => clearInterval(minuterie);
  },
};

/** The activity clock of one open session; each method answers the lock reason when the session must lock. */
export class HorlogeActivite {
  private derniereActivite: number;
  private masqueeDepuis: number | null = null;

  constructor(
    private readonly horloge: Pick<Horloge, 'maintenant'>,
    private readonly regle: RegleInactivite = REGLE_VERROUILLAGE,
  ) {
    this.derniereActivite = horloge.maintenant();
  }

  /** A session opened: earlier idleness (set-up screen, lock screen) never counts against it. */
  redemarrer(): void {
    this.derniereActivite = this.horloge.maintenant();
    this.masqueeDepuis = null;
  }

  activite(): void {
    this.derniereActivite = this.horloge.maintenant();
  }

  pageMasquee(): void {
    this.masqueeDepuis = this.horloge.maintenant();
  }

  /** Coming back is not activity: a shorter absence only forgets the hiding instant. */
  pageVisible(): string | null {
    const depuis = this.masqueeDepuis;
    this.masqueeDepuis = null;
    if (depuis !== null && this.horloge.maintenant() - depuis >= this.regle.delaiMs) {
      return this.regle.raisons.arrierePlan;
    }
    return null;
  }

  verifierInactivite(): string | null {
    return this.horloge.maintenant() - this.derniereActivite >= this.regle.delaiMs ? this.regle.raisons.inactivite : null;
  }
}

/** What the watch listens to: the window's pointer/key presses and the page's visibility. */
export interface SourceEvenements {
  ecouterActivite(rappel: () => void): () => void;
  ecouterVisibilite(rappel: (visible: boolean) => void): () => void;
}

export function sourceDocument(
  doc: EventTarget & Pick<Document, 'visibilityState'> = document,
  fenetre: EventTarget = window,
): SourceEvenements {
  return {
    ecouterActivite(rappel) {
      const options = { capture: true, passive: true } as const;
      fenetre.addEventListener('pointerdown', rappel, options);
      fenetre.addEventListener('keydown', rappel, options);
      return () => {
        fenetre.removeEventListener('pointerdown', rappel, options);
        fenetre.removeEventListener('keydown', rappel, options);
      };
    },
    ecouterVisibilite(rappel) {
      const surChangement = () => rappel(doc.visibilityState !== 'hidden');
      doc.addEventListener('visibilitychange', surChangement);
      return () => doc.removeEventListener('visibilitychange', surChangement);
    },
  };
}

/**
 * Watches an open, unlocked session and calls `verrouiller` once with the reason when a rule fires.
 * Returns the function that stops watching (on lock, sign-out or unmount).
 */
export function surveillerSession(
  verrouiller: (raison: string) => void,
  source: SourceEvenements,
  horloge: Horloge = horlogeSysteme,
  regle: RegleInactivite = REGLE_VERROUILLAGE,
): () => void {
  const activite = new HorlogeActivite(horloge, regle);
  let actif = true;
  const arreter = () => {
    if (!actif) return;
    actif = false;
    arretActivite();
    arretVisibilite();
    arretMinuterie();
  };
  const declencher = (raison: string | null) => {
    if (raison === null || !actif) return;
    arreter();
    verrouiller(raison);
  };
  const arretActivite = source.ecouterActivite(() => activite.activite());
  const arretVisibilite = source.ecouterVisibilite((visible) => {
    if (visible) declencher(activite.pageVisible());
    else activite.pageMasquee();
  });
  const arretMinuterie = horloge.repeter(() => declencher(activite.verifierInactivite()), INTERVALLE_VERIFICATION_MS);
  return arreter;
}

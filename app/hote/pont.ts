/** The host's bridges into the page: the desktop window's commands, or the Android application's. */

/** The desktop window's command bridge, injected by the host before the page's scripts run. */
export interface PontHote {
  invoke(commande: string, args?: Record<string, unknown>): Promise<unknown>;
}

/** The Android application's native bridge (outside this system; named for the fallback order). */
export interface PontAndroid {
  /** Returns the full path of the saved file; throws on failure. */
  enregistrerFichier(nomFichier: string, typeMime: string, contenuBase64: string, ouvrirApres: boolean): string;
  ouvrirUrl(url: string): void;
}

declare global {
  interface Window {
    zelvarHote?: PontHote;
    ZelvarAndroid?: PontAndroid;
  }
}

/** The desktop window's bridge, when the host injected a usable one. */
export function pontHote(): PontHote | undefined {
  const pont = typeof window === 'undefined' ? undefined : window.zelvarHote;
  return pont && typeof pont.invoke === 'function' ? pont : undefined;
}

/** The Android application's bridge, when the page runs in it. */
export function pontAndroid(): PontAndroid | undefined {
  return typeof window === 'undefined' ? undefined : window.ZelvarAndroid;
}

/** True inside the desktop window: the host's command bridge exists. */
export function estDansHoteBureau(): boolean {
  return pontHote() !== undefined;
}

/** True inside an installed application: the desktop window or the Android application. */
export function estApplicationInstallee(): boolean {
  return estDansHoteBureau() || pontAndroid() !== undefined;
}

/**
 * Sends one command to the desktop host. Resolves with its answer (a JSON text, or null for the
 * commands that answer nothing); rejects with the host's error text, or when there is no host.
 */
export async function invoquerHote(commande: string, args: Record<string, unknown> = {}): Promise<unknown> {
  const hote = pontHote();
  if (!hote) throw new Error('Hôte de bureau absent.');
  try {
    return await hote.invoke(commande, args);
  } catch (erreur) {
    throw new Error(texteErreur(erreur), { cause: erreur });
  }
}

/** The bridge's rejection is the host's error text; anything else is described as text. */
export function texteErreur(erreur: unknown): string {
  if (typeof erreur === 'string') return erreur;
  if (erreur instanceof Error) return erreur.message;
  return String(erreur);
}

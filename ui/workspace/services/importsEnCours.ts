/**
 * CSV imports outlive the workspace that started them: leaving the module (or opening it again)
 * does not stop a running import, so its progress and final message are kept here, per module
 * and mode, for whichever workspace of that module is shown, and a second import waits for the
 * first to end.
 */

export interface EtatImport {
  enCours: boolean;
  message: string;
  /** The import ran to its end: the list must be read again. */
  termine: boolean;
}

type Ecouteur = (etat: EtatImport) => void;

const etats = new Map<string, EtatImport>();
const ecouteurs = new Map<string, Set<Ecouteur>>();

function publier(cle: string, etat: EtatImport): void {
  const presents = ecouteurs.get(cle);
  etats.set(cle, etat);
  if (!presents || presents.size === 0) return;
  for (const e of presents) e(etat);
  // The end is shown once: a workspace opened later starts from a clean message line.
  if (!etat.enCours) etats.delete(cle);
}

export function importEnCours(cle: string): boolean {
  return etats.get(cle)?.enCours === true;
}

/**
 * Follows the imports of one module: the current state is given at once (a running import, or
 * the end of one that finished while no workspace of the module was shown), then every change.
 */
export function suivreImport(cle: string, ecouteur: Ecouteur): () => void {
  const ensemble = ecouteurs.get(cle) ?? new Set<Ecouteur>();
  ecouteurs.set(cle, ensemble);
  ensemble.add(ecouteur);
  const etat = etats.get(cle);
  if (etat) {
    ecouteur(etat);
    if (!etat.enCours) etats.delete(cle);
  }
  return () => {
    ensemble.delete(ecouteur);
  };
}

/**
 * Runs one import for a module unless one is already running (then false). The task reports
 * its progress as message texts and ends with the final message and whether it ran to its end.
 */
export function lancerImport(
  cle: string,
  tache: (progression: (message: string) => void) => Promise<{ message: string; termine: boolean }>,
): boolean {
  if (importEnCours(cle)) return false;
  publier(cle, { enCours: true, message: 'Import CSV en cours…', termine: false });
  void tache((message) => publier(cle, { enCours: true, message, termine: false })).then(
    (r) => publier(cle, { enCours: false, message: r.message, termine: r.termine }),
    (e: unknown) => publier(cle, { enCours: false, message: `Import CSV interrompu : ${e instanceof Error ? e.message : String(e)}`, termine: false }),
  );
  return true;
}

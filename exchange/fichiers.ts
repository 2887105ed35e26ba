/** Larger files are refused unread: the page could not hold their text anyway. */
export const TAILLE_MAX_FICHIER = 400 * 1024 * 1024;

/** The chosen file's text, or null when it is too large or cannot be read (never a throw). */
export async function lireFichierTexte(fichier: Pick<Blob, 'size' | 'text'>): Promise<string | null> {
  if (fichier.size > TAILLE_MAX_FICHIER) return null;
  try {
    return await fichier.text();
  } catch {
    return null;
  }
}

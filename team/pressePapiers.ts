/**
 * Writes a text to the clipboard and says whether it really got there. The window's web view refuses
 * the asynchronous clipboard without a fresh user gesture, so the older copy command is tried next.
 */
export async function copierTexte(texte: string): Promise<boolean> {
  try {
    if (navigator.clipboard?.writeText) {
      await navigator.clipboard.writeText(texte);
      return true;
    }
  } catch {
    // Refused (no gesture, insecure page): the copy command below may still work.
  }
  const zone = document.createElement('textarea');
  zone.value = texte;
  zone.setAttribute('readonly', '');
  zone.style.position = 'fixed';
  zone.style.opacity = '0';
  document.body.appendChild(zone);
  try {
    zone.select();
    return document.execCommand('copy');
  } catch {
    return false;
  } finally {
    zone.remove();
  }
}

export const MESSAGE_COPIE_IMPOSSIBLE = 'Copie impossible : sélectionnez le texte et copiez-le manuellement.';

import { pontHote } from './pont';

/**
 * Tells the desktop window the orientation of the page about to print, so that its print dialog
 * opens on A4 in that orientation (its web view ignores the page's own page size). Elsewhere,
 * and on any refusal, nothing happens: printing goes on with the dialog's defaults.
 */
export async function preparerImpression(orientation: 'portrait' | 'landscape'): Promise<void> {
  const hote = pontHote();
  if (!hote) return;
  try {
    await hote.invoke('preparer_impression', { orientation });
  } catch {
    // Ignored on purpose: the user can still pick the paper in the dialog.
  }
}

import { StrictMode, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';

/** Draws the page's root component in place of the loading text index.html shows. */
export function afficherRacine(contenu: ReactNode): void {
  const racine = document.getElementById('racine');
  if (racine) createRoot(racine).render(<StrictMode>{contenu}</StrictMode>);
}

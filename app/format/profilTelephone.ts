/** What the shell measures of the window to choose its phone profile and keyboard rule. */
export interface MesureFenetre {
  largeur: number;
  hauteur: number;
  pointeurGrossier: boolean;
}

export const LARGEUR_ETROITE = 640;

/** A narrow window, or a touch window held sideways (low and not too wide). */
export function estProfilTelephone({ largeur, hauteur, pointeurGrossier }: MesureFenetre): boolean {
  if (largeur <= 639) return true;
  return pointeurGrossier && hauteur <= 500 && largeur <= 920;
}

/** Elements that bring up the on-screen keyboard when they hold the focus. */
export function elementOuvreClavier(element: { tagName: string; type?: string } | null): boolean {
  if (!element) return false;
  const balise = element.tagName.toUpperCase();
  if (balise === 'TEXTAREA' || balise === 'SELECT') return true;
  if (balise !== 'INPUT') return false;
  return !['checkbox', 'radio', 'range', 'file', 'button', 'submit', 'reset', 'color', 'image', 'hidden'].includes(
    (element.type ?? 'text').toLowerCase(),
  );
}

/** Below 640 px: the keyboard is taken as open when the visual viewport shrank under 78 % or a text field has focus. */
export function estClavierOuvert(largeur: number, hauteurVisible: number, hauteurFenetre: number, focusSurSaisie: boolean): boolean {
  if (largeur >= LARGEUR_ETROITE) return false;
  return hauteurVisible < 0.78 * hauteurFenetre || focusSurSaisie;
}

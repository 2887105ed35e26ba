/** Shrinks a one-line text element until its content fits its width: size first, then spacing, then size again. */

/** What the rule reads and writes on an element (an HTMLElement satisfies it). */
export interface ElementAjustable {
  readonly clientWidth: number;
  readonly scrollWidth: number;
  style: { fontSize: string; letterSpacing: string };
}

const deuxDecimales = (n: number): number => Math.round(n * 100) / 100;
const troisDecimales = (n: number): number => Math.round(n * 1000) / 1000;

export function ajusterTexte(
  element: ElementAjustable,
  tailleMin = 10,
  tailleMax = 17,
  espacementMin = -0.04,
): void {
  let taille = tailleMax;
  let espacement = 0;
  element.style.fontSize = `${taille}px`;
  element.style.letterSpacing = 'normal';
  if (!(element.clientWidth >= 40)) return;
  const palier = Math.max(tailleMin, 11.2);
  for (let pas = 0; pas < 60 && element.scrollWidth > element.clientWidth + 0.5; pas++) {
    if (taille > palier) taille = Math.max(palier, deuxDecimales(taille - 0.4));
    else if (espacement > espacementMin) espacement = Math.max(espacementMin, troisDecimales(espacement - 0.005));
    else if (taille > tailleMin) taille = Math.max(tailleMin, deuxDecimales(taille - 0.3));
    else break;
    element.style.fontSize = `${taille}px`;
    element.style.letterSpacing = `${espacement}em`;
  }
}

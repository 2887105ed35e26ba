/** A4 page geometry per orientation and the orientation's labels. */
import type { Orientation } from './preferences/orientations';

export interface GeometriePage {
  largeurPt: number;
  hauteurPt: number;
  largeurUtilePt: number;
  margePt: number;
  margeCssMm: number;
  maxColonnes: number;
  maxChampsVierge: number;
  taillePolicePt: number;
  maxLargeurApercuPx: number;
}

export const GEOMETRIES: Readonly<Record<Orientation, Readonly<GeometriePage>>> = Object.freeze({
  portrait: Object.freeze({
    largeurPt: 595.28,
    hauteurPt: 841.89,
    largeurUtilePt: 539,
    margePt: 28,
    margeCssMm: 12,
    maxColonnes: 6,
    maxChampsVierge: 5,
    taillePolicePt: 9,
    maxLargeurApercuPx: 794,
  }),
  landscape: Object.freeze({
    largeurPt: 841.89,
    hauteurPt: 595.28,
    largeurUtilePt: 786,
    margePt: 28,
    margeCssMm: 10,
    maxColonnes: 9,
    maxChampsVierge: 8,
    taillePolicePt: 8.5,
    maxLargeurApercuPx: 1080,
  }),
});

/** A missing or unknown orientation means portrait. */
export function orientationOuPortrait(o: unknown): Orientation {
  return o === 'landscape' ? 'landscape' : 'portrait';
}

export function geometrie(o: unknown): GeometriePage {
  return GEOMETRIES[orientationOuPortrait(o)];
}

/** "Paysage (A4 horizontal)" or "Portrait (A4 vertical)". */
export function libelleOrientation(o: unknown): string {
  return orientationOuPortrait(o) === 'landscape' ? 'Paysage (A4 horizontal)' : 'Portrait (A4 vertical)';
}

/** "A4 Paysage" or "A4 Portrait", as printed on documents. */
export function libelleCourtOrientation(o: unknown): string {
  return orientationOuPortrait(o) === 'landscape' ? 'A4 Paysage' : 'A4 Portrait';
}

/** "Paysage" or "Portrait". */
export function motOrientation(o: unknown): string {
  return orientationOuPortrait(o) === 'landscape' ? 'Paysage' : 'Portrait';
}

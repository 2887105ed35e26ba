/** The label a collaborator's device is listed under on the owner's team screen. */

const LIBELLES: readonly (readonly [RegExp, string])[] = [
  [/android/i, 'Téléphone / Tablette Android'],
  [/iphone|ipad|ios/i, 'iPhone / iPad'],
  [/windows/i, 'Ordinateur Windows'],
  [/mac/i, 'Ordinateur Mac'],
];

/** First match wins: an Android user agent often also says "Linux", an iPad one "Mac OS X". */
export function libelleAppareil(userAgent: string): string {
  return LIBELLES.find(([motif]) => motif.test(userAgent))?.[1] ?? 'Navigateur collaborateur';
}

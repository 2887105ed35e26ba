/**
 * The check of a typed-array method the engine never calls, which loaded the platform's number
 * formatting as the engine loaded, is left out; the platform's own method stays.
 */
import type { Changement } from '../changement';

const LOCALE_TABLEAUX_MOTEUR = `// iOS Safari 6.x fails here
var TO_LOCALE_STRING_BUG = !!Int8Array && fails(function () {
  $toLocaleString.call(new Int8Array(1));
});

var FORCED = fails(function () {
  return [1, 2].toLocaleString() != new Int8Array([1, 2]).toLocaleString();
}) || !fails(function () {
  Int8Array.prototype.toLocaleString.call([1, 2]);
});

// \`%TypedArray%.prototype.toLocaleString\` method
// https://tc39.es/ecma262/#sec-%typedarray%.prototype.tolocalestring
exportTypedArrayMethod('toLocaleString', function toLocaleString() {
  return apply(
    $toLocaleString,
    TO_LOCALE_STRING_BUG ? arraySlice(aTypedArray(this)) : aTypedArray(this),
    arraySlice(arguments)
  );
}, FORCED);
`;

export const LOCALE_TABLEAUX: Changement = {
  nom: 'vérification de toLocaleString des tableaux typés',
  correctifs: [
    {
      nom: 'vérification de toLocaleString des tableaux typés',
      avant: LOCALE_TABLEAUX_MOTEUR,
      apres: '// The engine never formats typed arrays for a locale: the platform’s method is kept unchecked.\n',
    },
  ],
  controle: { attendu: 'meme-fichier' },
};

import { describe, expect, it } from 'vitest';
import { analyserTexteSauvegarde } from './lectureSauvegarde';

/** What JSON.parse gives, with byte arrays read here turned back into plain arrays. */
async function commeJsonParse(texte: string): Promise<unknown> {
  const v = await analyserTexteSauvegarde(texte);
  if (typeof v === 'object' && v !== null && (v as { donnees?: unknown }).donnees instanceof Uint8Array) {
    return { ...v, donnees: Array.from((v as { donnees: Uint8Array }).donnees) };
  }
  return v;
}

function jsonParse(texte: string): unknown {
  try {
    return JSON.parse(texte);
  } catch {
    return undefined;
  }
}

describe('reading a backup text with its bytes in slices', () => {
  const fichier = { version: 1, iterations: 600000, sel: [1, 2], iv: [3], donnees: [0, 7, 10, 99, 100, 255, 12] };

  it.each([
    ['the indented file', JSON.stringify(fichier, null, 2)],
    ['a compact file', JSON.stringify(fichier)],
    ['odd spacing', '{ "version" :1 ,"donnees"\r\n:\t[ 1 ,2\n,3 ]\n}\n\n'],
    ['an empty array', '{"donnees": []}'],
    ['donnees not last', '{"donnees": [1, 2], "version": 1}'],
    ['a value the engine reads as an integer', '{"donnees": [1, 1e2, 2.0]}'],
    ['a negative number', '{"donnees": [1, -1]}'],
    ['above 255', '{"donnees": [1, 256]}'],
    ['a second donnees key wins', '{"donnees": [9], "v": 1, "donnees": [4, 5]}'],
    ['a nested donnees', '{"a": {"donnees": [1]}}'],
    ['a nested donnees before the real one', '{"a": {"donnees": [7]}, "donnees": [1, 2]}'],
    ['donnees as an earlier value', '{"a": "donnees", "donnees": [1, 2]}'],
    ['donnees inside a string', '{"a": "\\"donnees\\": [1]}"}'],
    ['a leading zero (not JSON)', '{"donnees": [01]}'],
    ['a trailing comma (not JSON)', '{"donnees": [1,]}'],
    ['two commas (not JSON)', '{"donnees": [1,,2]}'],
    ['text after the object (not JSON)', '{"donnees": [1]} x'],
    ['truncated', JSON.stringify(fichier, null, 2).slice(0, 120)],
    ['broken before the array (not JSON)', '{"version": , "donnees": [1]}'],
    ['an array at the top', '[{"donnees": [1]}]'],
    ['not JSON at all', 'PNG\u0000'],
    ['empty', ''],
  ])('%s: the same value as JSON.parse', async (_cas, texte) => {
    expect(await commeJsonParse(texte)).toEqual(jsonParse(texte));
  });

  it('reads a long array as bytes', async () => {
    const donnees = Array.from({ length: 1_500_001 }, (_, i) => (i * 7) % 256);
    const v = (await analyserTexteSauvegarde(JSON.stringify({ ...fichier, donnees }, null, 2))) as { donnees: Uint8Array };
    expect(v.donnees).toBeInstanceOf(Uint8Array);
    expect(Buffer.from(v.donnees).equals(Buffer.from(donnees))).toBe(true);
  });
});

import { describe, expect, it } from 'vitest';
import { analyserJsonParTranches } from './lectureJson';

function jsonParse(texte: string): unknown {
  try {
    return JSON.parse(texte);
  } catch {
    return undefined;
  }
}

const fiches = (n: number, taille = 40) =>
  Array.from({ length: n }, (_, i) => ({ id: `r${i}`, texte: `« ${'x'.repeat(taille)} » [{"\\` + i, n: i, ok: i % 2 === 0, rien: null, sous: [{ a: [1] }] }));
// Elements of 100 000 characters: a list of five is cut into several groups.
const grandes = fiches(5, 100_000);

describe('parsing record lists in slices', () => {
  it.each<[string, string]>([
    ['a sync package, indented', JSON.stringify({ version_format: 1, tables: { a: fiches(50), b: [] }, tombstones: [{ table: 'a', id: 'x' }] }, null, 2)],
    ['a backup plaintext, compact', JSON.stringify({ application: 'x', structure: { nom: 'É' }, a: fiches(50), b: [], c: grandes })],
    ['large lists at both levels', JSON.stringify({ tables: { a: grandes, b: grandes }, t: grandes }, null, 2)],
    ['keys with escapes and brackets in strings', '{"a\\"[": [1, "]", {"}": "\\\\"}], "\\u0062": {"c": ["[", 2]}}'],
    ['lists of lists and deeper lists left whole', '{"a": [[1, [2]], []], "b": {"c": {"d": [3]}}, "e": [{"f": [4]}]}'],
    ['odd spacing', ' \r\n{ "a" :\t[ 1 ,\n2 ] , "b":{ "c" : [ ] } }\n'],
    ['a key named __proto__', '{"__proto__": [1, 2], "b": {"__proto__": [3]}}'],
    ['a key twice (the last wins)', '{"a": [1], "a": 5, "b": {"c": [1], "c": [2]}}'],
    ['a top-level list', '[{"a": [1]}, 2]'],
    ['a primitive', '"texte"'],
    ['empty text', ''],
    ['a trailing comma', '{"a": [1, 2,]}'],
    ['an empty element', '{"a": [1,, 2]}'],
    ['an empty element between groups', JSON.stringify({ a: grandes }).replace('},{', '},,{')],
    ['a trailing comma after groups', JSON.stringify({ a: fiches(3, 300_000) }).replace(/\]\}$/, ',]}')],
    ['an unclosed string', '{"a": ["x]}'],
    ['an unclosed list', '{"a": [1, 2}'],
    ['a missing comma', '{"a": [1 2]}'],
    ['text after the object', '{"a": [1]} x'],
    ['a bare word in a list', '{"a": [vrai]}'],
  ])('gives what JSON.parse gives: %s', async (_cas, texte) => {
    expect(await analyserJsonParTranches(texte)).toEqual(jsonParse(texte));
  });

  it('keeps the key order of the engine', async () => {
    const texte = '{"z": [1], "a": {"y": [2], "b": 3}, "m": []}';
    const lu = (await analyserJsonParTranches(texte)) as Record<string, Record<string, unknown>>;
    expect(Object.keys(lu)).toEqual(['z', 'a', 'm']);
    expect(Object.keys(lu.a!)).toEqual(['y', 'b']);
    expect(Object.getPrototypeOf(lu)).toBe(Object.prototype);
  });
});

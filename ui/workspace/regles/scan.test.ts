import { describe, expect, it } from 'vitest';
import { chercherCode } from './scan';

const articles = [
  { id: '1', code_article: 'ART-FRL-001', designation: 'Ciment' },
  { id: '2', code_article: 'ART-FRL-0011', designation: 'Ciment blanc' },
  { id: '3', code_article: 'art-frl-002', designation: 'Tôle' },
  { id: '4', code_article: 'DOUBLE', designation: 'a' },
  { id: '5', code_article: 'DOUBLE', designation: 'b' },
];

describe('scanned code', () => {
  it.each([
    ['ART-FRL-001', 'unique', ['1']],
    [' ART-FRL-001\t', 'unique', ['1']],
    ['ART-FRL-002', 'unique', ['3']],
    ['DOUBLE', 'plusieurs', ['4', '5']],
    ['ART-FRL', 'aucune', []],
    ['', 'aucune', []],
    ['Ciment', 'aucune', []],
  ])('%j → %s', (code, genre, ids) => {
    const r = chercherCode(code, articles, 'code_article');
    expect(r.genre).toBe(genre);
    const trouvees = r.genre === 'unique' ? [r.fiche] : r.genre === 'plusieurs' ? r.fiches : [];
    expect(trouvees.map((f) => f.id)).toEqual(ids);
  });
});

import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';

const RACINE = resolve(__dirname, '..');
const SOURCES = ['ui', 'documents', 'exchange', 'lan_client', 'team', 'training'];

function feuilles(dossier: string): string[] {
  if (!existsSync(dossier)) return [];
  return readdirSync(dossier, { withFileTypes: true }).flatMap((entree) => {
    const chemin = join(dossier, entree.name);
    if (entree.isDirectory()) return feuilles(chemin);
    return entree.name.endsWith('.css') ? [chemin] : [];
  });
}

/** The selectors of a sheet's top-level rules (media and other at-rule blocks left out). */
export function selecteursRacine(css: string): string[] {
  const sans = css.replace(/\/\*[\s\S]*?\*\//g, '');
  const selecteurs: string[] = [];
  let profondeur = 0;
  let tampon = '';
  for (const c of sans) {
    if (c === '{') {
      if (profondeur === 0 && !tampon.trim().startsWith('@')) selecteurs.push(...tampon.split(',').map((s) => s.trim()));
      profondeur += 1;
      tampon = '';
    } else if (c === '}') {
      profondeur -= 1;
      tampon = '';
    } else if (profondeur === 0) tampon += c;
  }
  return selecteurs;
}

describe('style sheets', () => {
  it('reads the top-level selectors of a sheet, media blocks aside', () => {
    expect(selecteursRacine('/* a */ .a, .b > p { x: 1 } @media (max-width: 9px) { .a { y: 2 } } .c{}')).toEqual(['.a', '.b > p', '.c']);
  });

  it('a class has its base rule in one sheet only, so a screen loaded later cannot restyle another', () => {
    const ou = new Map<string, Set<string>>();
    for (const fichier of SOURCES.flatMap((d) => feuilles(join(RACINE, d)))) {
      for (const s of selecteursRacine(readFileSync(fichier, 'utf8'))) {
        if (!/^\.[\w-]+$/.test(s)) continue;
        ou.set(s, (ou.get(s) ?? new Set()).add(relative(RACINE, fichier)));
      }
    }
    const doubles = [...ou].filter(([, f]) => f.size > 1).map(([s, f]) => `${s}: ${[...f].join(', ')}`);
    expect(doubles).toEqual([]);
  });
});

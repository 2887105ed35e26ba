import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { APPLICATION } from '../../app/definitions';
import { TEXTE_CHARGEMENT } from './texteChargement';

const page = readFileSync(join(import.meta.dirname, '../../index.html'), 'utf8');

describe('index.html', () => {
  it('shows the same loading text as the page, in the root React takes over, before any script runs', () => {
    expect(page).toContain(`<div id="racine"><div data-testid="chargement">${TEXTE_CHARGEMENT}</div></div>`);
  });

  it("carries the application's name as its title", () => {
    expect(page).toContain(`<title>${APPLICATION.nom}</title>`);
  });
});

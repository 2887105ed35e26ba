import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll } from 'vitest';
import type { MaisonFenetre } from './etapesFenetre';
import type { PiloteWebKit } from './webdriver';

// Apart from the shared steps, which benchmarks import outside the test runner.

/** Makes a home folder before the file's flows and removes it after them, the driver stopped first. */
export function maisonFenetre(nom: string): MaisonFenetre {
  const maison: { dossier: string; pilote?: PiloteWebKit } = { dossier: '' };
  beforeAll(async () => {
    maison.dossier = await mkdtemp(join(tmpdir(), `ferrolia-fenetre-${nom}-`));
  });
  afterAll(async () => {
    await maison.pilote?.arreter();
    if (maison.dossier) await rm(maison.dossier, { recursive: true, force: true });
  });
  return maison;
}

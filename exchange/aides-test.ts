import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { base } from '../app/store';

const SCRIPT = fileURLToPath(new URL('../tests/outils/sauvegarde.py', import.meta.url));

/** The independent decryptor/encryptor written from the file format alone (Python `cryptography`). */
export function python(action: 'chiffrer' | 'dechiffrer', phrase: string, entree: string | Uint8Array, iterations?: number): string {
  const args = [SCRIPT, action, phrase, ...(iterations ? [String(iterations)] : [])];
  return execFileSync('python3', args, { input: entree, maxBuffer: 1 << 28 }).toString('utf-8');
}

/** Every table of the store, whole: equal before and after means nothing was written. */
export async function vidageComplet(): Promise<Record<string, unknown[]>> {
  const db = base();
  const vidage: Record<string, unknown[]> = {};
  for (const table of db.tables) vidage[table.name] = await table.toArray();
  return vidage;
}

import { afterEach, expect, it, vi } from 'vitest';
import { nouvelUuid } from './uuid';

afterEach(() => vi.unstubAllGlobals());

it('makes version-4 UUIDs without randomUUID, as on a plain-HTTP origin', () => {
  vi.stubGlobal('crypto', { getRandomValues: globalThis.crypto.getRandomValues.bind(globalThis.crypto) });
  const ids = new Set(Array.from({ length: 50 }, nouvelUuid));
  expect(ids.size).toBe(50);
  for (const id of ids) expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
});

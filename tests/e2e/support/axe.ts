import { createRequire } from 'node:module';
import type { Page } from 'playwright-core';

const require = createRequire(import.meta.url);
/** The engine's browser build, injected as it ships. */
const SOURCE_AXE: string = require('axe-core').source;

export interface ViolationAxe {
  regle: string;
  impact: string;
  cibles: string[];
}

/**
 * Runs axe-core (its default rules) over the whole page as it is drawn now and returns the
 * violations with their impact and the first elements they name.
 */
export async function violationsAxe(page: Page): Promise<ViolationAxe[]> {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ content: SOURCE_AXE });
  return page.evaluate(async () => {
    const moteur = (window as unknown as { axe: { run: (c: Document, o: object) => Promise<{ violations: { id: string; impact: string; nodes: { target: string[] }[] }[] }> } }).axe;
    const r = await moteur.run(document, { resultTypes: ['violations'] });
    return r.violations.map((v) => ({ regle: v.id, impact: v.impact ?? '', cibles: v.nodes.slice(0, 4).map((n) => n.target.join(' ')) }));
  });
}

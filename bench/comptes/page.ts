/**
 * The PIN check timed inside a real browser page: the runner (comptes-bench.mjs) builds this page
 * next to the application and calls `window.bancComptes`.
 */
import { hacherSecret } from '../../app/accounts/secret';

async function hachages(n: number, sel_hex: string): Promise<number[]> {
  const durees: number[] = [];
  for (let i = 0; i < n; i++) {
    const debut = performance.now();
    await hacherSecret('123456', sel_hex);
    durees.push(performance.now() - debut);
  }
  return durees;
}

declare global {
  interface Window {
    bancComptes: { hachages: typeof hachages; empreinte: (sel_hex: string) => Promise<string> };
  }
}

window.bancComptes = { hachages, empreinte: (sel_hex) => hacherSecret('123456', sel_hex) };
document.title = 'banc prêt';

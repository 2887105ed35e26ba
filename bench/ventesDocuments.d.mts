// Types of the documents benchmarks' sales, for the TypeScript runner.
export function ventes(n: number): Record<string, string | number>[];
export const SCRIPT_ECRIRE_VENTES: string;

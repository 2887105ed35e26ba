import type { Plugin, Rollup } from 'vite';
import { defineConfig } from 'vitest/config';
import { licencesTierces } from './scripts/licences/plugin';
import { moteurPdfAccelere } from './scripts/moteur-pdf/plugin';

const licences = licencesTierces();

/**
 * The entry only picks the side (owner or collaborator) and each side loads as its own chunks. React,
 * which both sides start with, and the owner's start-up chunks are fetched alongside the entry rather
 * than after it: the owner's lock screen then waits for no second round of requests, and a
 * collaborator's page only fetches and compiles them without running them.
 */
function prechargerDemarrage(): Plugin {
  return {
    name: 'precharger-demarrage',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, ctx) {
        const morceaux = Object.values(ctx.bundle ?? {}).filter((c): c is Rollup.OutputChunk => c.type === 'chunk');
        const parFichier = new Map(morceaux.map((c) => [c.fileName, c]));
        const fichiers = new Set<string>();
        const ajouter = (fichier: string) => {
          const morceau = parFichier.get(fichier);
          if (!morceau || morceau.isEntry || fichiers.has(fichier)) return;
          fichiers.add(fichier);
          morceau.imports.forEach(ajouter);
        };
        for (const nom of ['react', 'demarrageProprietaire']) {
          const morceau = morceaux.find((c) => c.name === nom);
          if (morceau) ajouter(morceau.fileName);
        }
        return [...fichiers].map((fichier) => ({
          tag: 'link',
          attrs: { rel: 'modulepreload', crossorigin: true, href: `./${fichier}` },
          injectTo: 'head' as const,
        }));
      },
    },
  };
}

// The page is plain TSX compiled by esbuild; React's automatic runtime needs no plugin.
export default defineConfig({
  root: '.',
  base: './',
  publicDir: 'assets',
  esbuild: { jsx: 'automatic' },
  // The PDF worker is a module worker: it imports the engine as one chunk of its own.
  worker: { format: 'es', plugins: () => [moteurPdfAccelere(), licences.worker] },
  plugins: [licences.page, prechargerDemarrage()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    chunkSizeWarningLimit: 2500,
    rollupOptions: {
      output: {
        manualChunks: (id) => (/[\\/]node_modules[\\/](react|react-dom|scheduler)[\\/]/.test(id) ? 'react' : undefined),
      },
    },
  },
  test: {
    include: ['app/**/*.test.{ts,tsx}', 'ui/**/*.test.{ts,tsx}', 'documents/**/*.test.{ts,tsx}',
      'exchange/**/*.test.{ts,tsx}', 'lan_client/**/*.test.{ts,tsx}', 'team/**/*.test.{ts,tsx}',
      'training/**/*.test.{ts,tsx}', 'scripts/**/*.test.ts'],
    environment: 'node',
    passWithNoTests: true,
  },
});

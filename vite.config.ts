import { defineConfig } from 'vitest/config';
import { licencesTierces } from './scripts/licences/plugin';
import { moteurPdfAccelere } from './scripts/moteur-pdf/plugin';

const licences = licencesTierces();

// The page is plain TSX compiled by esbuild; React's automatic runtime needs no plugin.
export default defineConfig({
  root: '.',
  base: './',
  publicDir: 'assets',
  esbuild: { jsx: 'automatic' },
  // The PDF worker is a module worker: it imports the engine as one chunk of its own.
  worker: { format: 'es', plugins: () => [moteurPdfAccelere(), licences.worker] },
  plugins: [licences.page],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    chunkSizeWarningLimit: 2500,
  },
  test: {
    include: ['app/**/*.test.{ts,tsx}', 'ui/**/*.test.{ts,tsx}', 'documents/**/*.test.{ts,tsx}',
      'exchange/**/*.test.{ts,tsx}', 'lan_client/**/*.test.{ts,tsx}', 'team/**/*.test.{ts,tsx}',
      'training/**/*.test.{ts,tsx}', 'scripts/**/*.test.ts'],
    environment: 'node',
    passWithNoTests: true,
  },
});

import { defineConfig } from 'vitest/config';

// The page is plain TSX compiled by esbuild; React's automatic runtime needs no plugin.
export default defineConfig({
  root: '.',
  base: './',
  publicDir: 'assets',
  esbuild: { jsx: 'automatic' },
  // The PDF worker is a module worker: it imports the engine as one chunk of its own.
  worker: { format: 'es' },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    target: 'es2022',
    chunkSizeWarningLimit: 2500,
  },
  test: {
    include: ['app/**/*.test.{ts,tsx}', 'ui/**/*.test.{ts,tsx}', 'documents/**/*.test.{ts,tsx}',
      'exchange/**/*.test.{ts,tsx}', 'lan_client/**/*.test.{ts,tsx}', 'team/**/*.test.{ts,tsx}',
      'training/**/*.test.{ts,tsx}'],
    environment: 'node',
    passWithNoTests: true,
  },
});

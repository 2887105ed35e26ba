import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';
import { licencesTierces } from './scripts/licences/plugin';
import { moteurPdfAccelere } from './scripts/moteur-pdf/plugin';

const licences = licencesTierces();

/**
 * The entry only picks the side (owner or collaborator) and each side loads as its own chunks, but
 * both start with React: its chunk is fetched alongside the entry rather than after it.
 */
function prechargerReact(): Plugin {
  return {
    name: 'precharger-react',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, ctx) {
        const react = Object.values(ctx.bundle ?? {}).find((c) => c.type === 'chunk' && c.name === 'react');
        return react ? [{ tag: 'link', attrs: { rel: 'modulepreload', crossorigin: true, href: `./${react.fileName}` }, injectTo: 'head' }] : [];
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
  plugins: [licences.page, prechargerReact()],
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

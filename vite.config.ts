import type { Plugin, Rollup } from 'vite';
import { defineConfig } from 'vitest/config';
import { licencesTierces } from './scripts/licences/plugin';
import { LIEN_ICONE } from './ui/shell/iconeOnglet';
import { moteurPdfAccelere } from './scripts/moteur-pdf/plugin';

const licences = licencesTierces();

/** The page the LAN service serves to collaborators' browsers, beside index.html. */
export const PAGE_COLLABORATEUR = 'collaborateur.html';

/**
 * The entry only picks the side (owner or collaborator) and each side loads as its own chunks.
 * What a side starts with is fetched alongside the entry rather than after it, so its first screen
 * waits for no second round of requests: index.html (the owner's window) names React and the
 * owner's start-up chunks; collaborateur.html, the same page for collaborators' browsers, names
 * React, the collaborator's start-up chunks and their style sheets instead, so a phone neither
 * fetches nor compiles the owner's code. Which side runs is still decided by the page itself.
 */
function prechargerDemarrage(): Plugin {
  let pageCollaborateur: string | null = null;
  return {
    name: 'precharger-demarrage',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(html, ctx) {
        const morceaux = Object.values(ctx.bundle ?? {}).filter((c): c is Rollup.OutputChunk => c.type === 'chunk');
        const parFichier = new Map(morceaux.map((c) => [c.fileName, c]));
        /** The chunks these start with (the entry aside), each followed by what it imports. */
        const demarrage = (noms: string[]) => {
          const fichiers = new Set<string>();
          const ajouter = (fichier: string) => {
            const morceau = parFichier.get(fichier);
            if (!morceau || morceau.isEntry || fichiers.has(fichier)) return;
            fichiers.add(fichier);
            morceau.imports.forEach(ajouter);
          };
          for (const nom of noms) {
            const morceau = morceaux.find((c) => c.name === nom);
            if (morceau) ajouter(morceau.fileName);
          }
          return [...fichiers];
        };
        const liens = (fichiers: string[], feuilles: boolean) => {
          const scripts = fichiers.map((f) => `<link rel="modulepreload" crossorigin href="./${f}">`);
          const styles = feuilles
            ? [...new Set(fichiers.flatMap((f) => [...(parFichier.get(f)?.viteMetadata?.importedCss ?? [])]))].map(
                (f) => `<link rel="stylesheet" crossorigin href="./${f}">`,
              )
            : [];
          return [...scripts, ...styles].map((l) => `    ${l}\n`).join('');
        };
        const avecLiens = (l: string) => html.replace(/\n([ \t]*)<\/head>/, (fin) => `\n${l}${fin.slice(1)}`);
        if (ctx.path === '/index.html') {
          // The collaborator's page names its tab icon itself, once its first screen is drawn.
          if (!html.includes(LIEN_ICONE)) throw new Error(`index.html sans ${LIEN_ICONE}`);
          pageCollaborateur = avecLiens(liens(demarrage(['react', 'demarrageCollaborateur']), true))
            .split('\n')
            .filter((ligne) => ligne.trim() !== LIEN_ICONE)
            .join('\n');
        }
        return avecLiens(liens(demarrage(['react', 'demarrageProprietaire']), false));
      },
    },
    generateBundle: {
      order: 'post',
      handler() {
        if (pageCollaborateur === null) return;
        this.emitFile({ type: 'asset', fileName: PAGE_COLLABORATEUR, source: pageCollaborateur });
        pageCollaborateur = null;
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
    include: ['tests/*.test.ts',
      'app/**/*.test.{ts,tsx}', 'ui/**/*.test.{ts,tsx}', 'documents/**/*.test.{ts,tsx}',
      'exchange/**/*.test.{ts,tsx}', 'lan_client/**/*.test.{ts,tsx}', 'team/**/*.test.{ts,tsx}',
      'training/**/*.test.{ts,tsx}', 'scripts/**/*.test.ts'],
    environment: 'node',
    setupFiles: ['tests/outils/jsdom-dialogue.ts'],
    passWithNoTests: true,
  },
});

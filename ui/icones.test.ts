// @vitest-environment jsdom
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { MODULES } from '../app/definitions';
import { NOMS_ICONES } from './widgets/Icone';

const RACINE = resolve(__dirname, '..');
const ASSETS = join(RACINE, 'assets');
const SOURCES = ['app', 'ui', 'documents', 'exchange', 'lan_client', 'team', 'training'];

function lireSvg(chemin: string): Document {
  return new DOMParser().parseFromString(readFileSync(chemin, 'utf8'), 'image/svg+xml');
}

function fichiersSource(dossier: string): string[] {
  if (!existsSync(dossier)) return [];
  return readdirSync(dossier, { withFileTypes: true }).flatMap((entree) => {
    const chemin = join(dossier, entree.name);
    if (entree.isDirectory()) return fichiersSource(chemin);
    return /\.tsx?$/.test(entree.name) && !/\.test\.tsx?$/.test(entree.name) ? [chemin] : [];
  });
}

/** Icon names written literally in the page's code: `<Icone nom="x">` and `icone: 'x'`. */
function nomsCitesDansLeCode(): Map<string, string> {
  const cites = new Map<string, string>();
  const motifs = [
    /<Icone\b[^>]*?\bnom=\{?["']([^"']+)["']/g,
    /\bicone\s*:\s*["']([^"']+)["']/g,
    // Menu entries: entree(ctx, key, label, icon, ...).
    /\bentree\(\s*ctx\s*,\s*'[^']*'\s*,\s*['"][^'"]*['"]\s*,\s*'([^']+)'/g,
  ];
  for (const fichier of SOURCES.flatMap((dossier) => fichiersSource(join(RACINE, dossier)))) {
    const texte = readFileSync(fichier, 'utf8');
    for (const motif of motifs) {
      for (const [, nom] of texte.matchAll(motif)) cites.set(nom.replace(/\.svg$/i, ''), fichier.slice(RACINE.length));
    }
  }
  return cites;
}

/** Problems that would break an icon put in the page and drawn in the icon's colour. */
function defautsIcone(texte: string, document: Document): string[] {
  const defauts: string[] = [];
  const racine = document.documentElement;
  if (document.getElementsByTagName('parsererror').length > 0) defauts.push('XML mal formé');
  if (racine.localName !== 'svg' || racine.namespaceURI !== 'http://www.w3.org/2000/svg') defauts.push('racine non SVG');
  if (racine.getAttribute('viewBox') !== '0 0 24 24') defauts.push('viewBox différent de 0 0 24 24');
  if (/<(script|foreignObject|image|use|text)\b/i.test(texte)) defauts.push('élément interdit');
  if (/\son\w+\s*=|href\s*=|url\(/i.test(texte)) defauts.push('référence externe ou code');
  // One dark ink and no fill: the page draws this ink in the icon's colour (light on the dark theme).
  const couleurs = new Set(texte.match(/#[0-9a-f]{3,8}\b|currentColor/gi) ?? []);
  if (couleurs.size !== 1 || !couleurs.has('#1F2937')) defauts.push(`couleurs ${[...couleurs].join(', ')}`);
  if (racine.getAttribute('fill') !== 'none' || /\sfill="(?!none)/.test(texte.slice(texte.indexOf('>')))) defauts.push('remplissage');
  if (texte.length > 2048) defauts.push('fichier trop lourd');
  return defauts;
}

describe('icônes livrées avec la page', () => {
  const noms = [...new Set([...NOMS_ICONES, ...MODULES.map((module) => module.icone)])];

  it.each(noms)('icones/%s.svg existe et se dessine en monochrome inversable', (nom) => {
    const chemin = join(ASSETS, 'icones', `${nom}.svg`);
    expect(existsSync(chemin), chemin).toBe(true);
    const texte = readFileSync(chemin, 'utf8');
    expect(defautsIcone(texte, lireSvg(chemin))).toEqual([]);
  });

  it('chaque icône nommée dans le code a son fichier', () => {
    const manquantes = [...nomsCitesDansLeCode()]
      .filter(([nom]) => !existsSync(join(ASSETS, 'icones', `${nom}.svg`)))
      .map(([nom, fichier]) => `${nom} (${fichier})`);
    expect(manquantes).toEqual([]);
  });

  it('la page ne dessine aucun pictogramme à elle : ses images viennent des fichiers livrés', () => {
    // The QR encoder writes its symbol as SVG, the home screen its chart of the last days: pictures
    // computed from data, not icons.
    const calcules = new Set(['/team/qr.ts', '/ui/shell/journee/Graphique30Jours.tsx']);
    const dessins = SOURCES.flatMap((dossier) => fichiersSource(join(RACINE, dossier)))
      .filter((fichier) => /<svg\b/.test(readFileSync(fichier, 'utf8')))
      .map((fichier) => fichier.slice(RACINE.length))
      .filter((fichier) => !calcules.has(fichier));
    expect(dessins).toEqual([]);
  });

  it('le dossier ne contient que les icônes du jeu', () => {
    const fichiers = readdirSync(join(ASSETS, 'icones')).map((nom) => nom.replace(/\.svg$/, ''));
    expect(fichiers.sort()).toEqual([...NOMS_ICONES].sort());
  });
});

describe('favicon et logos', () => {
  it.each(['favicon.svg', 'medias/logos/logo-ferrolia.svg', 'medias/logos/logo-zelvar.svg'])(
    '%s est un SVG autonome bien formé',
    (fichier) => {
      const chemin = join(ASSETS, fichier);
      const texte = readFileSync(chemin, 'utf8');
      const document = lireSvg(chemin);
      expect(document.getElementsByTagName('parsererror')).toHaveLength(0);
      expect(document.documentElement.localName).toBe('svg');
      expect(document.documentElement.getAttribute('viewBox')).toMatch(/^0 0 \d+ \d+$/);
      expect(texte).not.toMatch(/<script\b|\son\w+\s*=|href\s*=|url\(/i);
      expect(statSync(chemin).size).toBeLessThan(8192);
    },
  );

  it("la page déclare le favicon, servi à la racine à côté d'index.html", () => {
    const page = readFileSync(join(RACINE, 'index.html'), 'utf8');
    expect(page).toMatch(/<link rel="icon" type="image\/svg\+xml" href="\.\/favicon\.svg" \/>/);
  });
});

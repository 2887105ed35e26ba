/**
 * The page's rooms and the arrows allowed between them: every import line of the page's .ts and
 * .tsx files (tests included) must stay inside its room or go down one of these arrows. The same
 * table, with a map of the rooms, is in the README's developer notes; this test reads it back.
 */
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, normalize, relative, resolve } from 'node:path';
import ts from 'typescript';
import { describe, expect, it } from 'vitest';

const RACINE = resolve(__dirname, '..');

/** The core's rooms, which no screen is part of. */
const COEUR = ['app/accounts', 'app/store', 'app/hote', 'app/journee', 'app/lignes', 'app/format', 'app/definitions', 'app/plateforme', 'app/crypto'] as const;

/** Each room and the rooms it may import from; a room's files may also import each other. */
const FLECHES: Readonly<Record<string, readonly string[]>> = {
  'ui/shell': ['ui/workspace', 'training', 'team', 'documents', 'exchange', 'lan_client', 'ui/input', 'ui/widgets', 'app/*'],
  'ui/workspace': ['documents', 'ui/input', 'ui/widgets', 'app/*'],
  training: ['documents', 'ui/input', 'ui/widgets', 'app/*'],
  team: ['lan_client', 'ui/input', 'ui/widgets', 'app/*'],
  documents: ['ui/input', 'ui/widgets', 'app/*'],
  exchange: ['ui/input', 'ui/widgets', 'app/*'],
  lan_client: ['ui/input', 'ui/widgets', 'app/*'],
  ui: ['ui/widgets', 'app/definitions'],
  'ui/input': ['ui/widgets', 'app/format', 'app/definitions', 'app/plateforme'],
  'ui/widgets': ['app/format', 'app/definitions', 'app/plateforme', 'assets'],
  'app/accounts': ['app/store', 'app/format', 'app/definitions', 'app/plateforme', 'app/crypto'],
  'app/store': ['app/lignes', 'app/format', 'app/definitions', 'app/plateforme', 'app/crypto'],
  'app/hote': ['app/format', 'app/definitions', 'app/plateforme'],
  'app/journee': ['app/format', 'app/definitions'],
  'app/lignes': ['app/format', 'app/definitions'],
  'app/format': ['app/definitions'],
  'app/definitions': [],
  'app/plateforme': [],
  'app/crypto': [],
};

const SOURCES = ['app', 'ui', 'documents', 'exchange', 'lan_client', 'team', 'training'];
/** Folders whose sub-folders are rooms of their own; a file directly inside one belongs to it. */
const A_ETAGES = ['app', 'ui'];

function permises(piece: string): Set<string> {
  return new Set((FLECHES[piece] ?? []).flatMap((p) => (p === 'app/*' ? COEUR : [p])));
}

/** The room a path of the repository lies in (`assets` for the page's files), or null outside the page. */
function pieceDe(chemin: string): string | null {
  const parties = chemin.split('/');
  if (parties[0] === 'assets') return 'assets';
  if (!SOURCES.includes(parties[0]!)) return null;
  const sousDossier = parties.length > 1 && existsSync(join(RACINE, parties[0]!, parties[1]!)) && statSync(join(RACINE, parties[0]!, parties[1]!)).isDirectory();
  if (A_ETAGES.includes(parties[0]!) && sousDossier) return `${parties[0]}/${parties[1]}`;
  return parties[0]!;
}

function fichiersSource(dossier: string): string[] {
  if (!existsSync(dossier)) return [];
  return readdirSync(dossier, { withFileTypes: true }).flatMap((entree) => {
    const chemin = join(dossier, entree.name);
    if (entree.isDirectory()) return fichiersSource(chemin);
    return /\.tsx?$/.test(entree.name) ? [chemin] : [];
  });
}

interface Importation {
  ligne: number;
  specificateur: string;
}

/**
 * What a file's code loads, read by TypeScript's own parser (so that strings and comments that look
 * like imports are not taken for them): imports and re-exports, `import()` in code and in types,
 * Vitest's mocks, globs, and the workers started from `new URL(…, import.meta.url)`.
 */
function importations(texte: string, nom = 'fichier.ts'): Importation[] {
  const genre = nom.endsWith('.tsx') ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
  const source = ts.createSourceFile(nom, texte, ts.ScriptTarget.Latest, false, genre);
  const trouvees: Importation[] = [];
  const noter = (noeud: ts.Node | undefined) => {
    if (!noeud || !ts.isStringLiteralLike(noeud)) return;
    trouvees.push({ ligne: source.getLineAndCharacterOfPosition(noeud.getStart(source)).line + 1, specificateur: noeud.text });
  };
  const visiter = (noeud: ts.Node): void => {
    if (ts.isImportDeclaration(noeud) || ts.isExportDeclaration(noeud)) noter(noeud.moduleSpecifier);
    else if (ts.isImportTypeNode(noeud) && ts.isLiteralTypeNode(noeud.argument)) noter(noeud.argument.literal);
    else if (ts.isCallExpression(noeud)) {
      const appel = noeud.expression.getText(source);
      if (noeud.expression.kind === ts.SyntaxKind.ImportKeyword || /^vi\.(mock|doMock|importActual)$/.test(appel) || appel === 'import.meta.glob') {
        noter(noeud.arguments[0]);
      }
    } else if (ts.isNewExpression(noeud) && noeud.expression.getText(source) === 'URL' && noeud.arguments?.[1]?.getText(source) === 'import.meta.url') {
      const adresse = noeud.arguments[0];
      // Data files (a test's script, say) are not code: only code started this way counts.
      if (adresse && ts.isStringLiteralLike(adresse) && /\.[jt]sx?$/.test(adresse.text)) noter(adresse);
    }
    ts.forEachChild(noeud, visiter);
  };
  visiter(source);
  return trouvees;
}

/** Every import of the page that leaves its room by an arrow the table does not name. */
function montees(): string[] {
  const fautes: string[] = [];
  for (const source of SOURCES) {
    for (const fichier of fichiersSource(join(RACINE, source))) {
      const chemin = relative(RACINE, fichier).replace(/\\/g, '/');
      const depuis = pieceDe(chemin)!;
      if (!(depuis in FLECHES)) {
        fautes.push(`${chemin} : pièce « ${depuis} » absente de la table`);
        continue;
      }
      for (const { ligne, specificateur } of importations(readFileSync(fichier, 'utf8'), fichier)) {
        if (!specificateur.startsWith('.')) continue; // a package
        const cible = relative(RACINE, normalize(join(dirname(fichier), specificateur.split('?')[0]!))).replace(/\\/g, '/');
        const vers = pieceDe(cible);
        if (vers === depuis) continue;
        if (vers === null || !permises(depuis).has(vers)) {
          fautes.push(`${chemin}:${ligne} « ${specificateur} » : ${depuis} → ${vers ?? cible}`);
        }
      }
    }
  }
  return fautes;
}

/** The table as the README's developer notes write it: one row per room, arrows in backticks. */
function tableDuReadme(): Record<string, string[]> {
  const texte = readFileSync(join(RACINE, 'README.md'), 'utf8');
  const debut = texte.indexOf('| room | may import from |');
  expect(debut, 'README: table des pièces introuvable').toBeGreaterThanOrEqual(0);
  const lignes = texte.slice(debut).split('\n').slice(2);
  const table: Record<string, string[]> = {};
  for (const ligne of lignes) {
    if (!ligne.startsWith('|')) break;
    const [piece, vers] = ligne.split('|').slice(1, 3).map((c) => [...c.matchAll(/`([^`]+)`/g)].map((m) => m[1]!));
    table[piece![0]!] = vers!;
  }
  return table;
}

describe('rooms of the page', () => {
  it('no import climbs: each goes down an arrow of the table or stays in its room', () => {
    expect(montees()).toEqual([]);
  });

  it('the arrows make no cycle, so that every room sits below the rooms that use it', () => {
    const etages = new Map<string, number>();
    const enCours = new Set<string>();
    const etage = (piece: string): number => {
      const connu = etages.get(piece);
      if (connu !== undefined) return connu;
      if (enCours.has(piece)) throw new Error(`cycle par ${piece}`);
      enCours.add(piece);
      const valeur = 1 + Math.max(-1, ...[...permises(piece)].map((p) => (p in FLECHES ? etage(p) : 0)));
      enCours.delete(piece);
      etages.set(piece, valeur);
      return valeur;
    };
    for (const piece of Object.keys(FLECHES)) expect(() => etage(piece)).not.toThrow();
  });

  it('each room of the table is a folder of the page, and each folder of the page is in a room', () => {
    for (const piece of Object.keys(FLECHES)) {
      expect(existsSync(join(RACINE, piece)) && statSync(join(RACINE, piece)).isDirectory(), piece).toBe(true);
    }
    const dossiers = [
      ...SOURCES.filter((s) => !A_ETAGES.includes(s)),
      ...A_ETAGES.flatMap((s) =>
        readdirSync(join(RACINE, s), { withFileTypes: true }).filter((e) => e.isDirectory()).map((e) => `${s}/${e.name}`),
      ),
    ];
    expect(dossiers.filter((d) => !(d in FLECHES))).toEqual([]);
  });

  it("the README's table is this one", () => {
    const attendu = Object.fromEntries(Object.entries(FLECHES).map(([p, v]) => [p, [...v]]));
    expect(tableDuReadme()).toEqual(attendu);
  });

  it.each([
    ["import { a } from '../ui/shell/x';", ['../ui/shell/x']],
    ["import type {\n  A,\n  B,\n} from './b';", ['./b']],
    ["export * from './c';\nexport { d } from '../d';", ['./c', '../d']],
    ["import './e.css';\nconst f = () => import('../f');", ['./e.css', '../f']],
    ["vi.mock('../../g', () => ({}));", ['../../g']],
    ["// import { h } from '../h';\n/** import('../i') */", []],
    ["new Worker(new URL('./j.worker.ts', import.meta.url));\nnew URL('../k.py', import.meta.url);", ['./j.worker.ts']],
    ["const l = import.meta.glob<string>('../../m/*.svg');\nconst n = '/* import(\\'../o\\') */';", ['../../m/*.svg']],
    ["let p: import('../q').Q;", ['../q']],
  ])('reads the import lines of %j', (texte, attendus) => {
    expect(importations(texte).map((i) => i.specificateur)).toEqual(attendus);
  });
});

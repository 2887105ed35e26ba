import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import Dexie from 'dexie';
import { afterAll, describe, expect, it } from 'vitest';
import { champsCompares, enregistrerFiche, fermerBase, lireTable, lireTombstones, ouvrirBase, supprimerFiches, type FicheStockee } from '../app/store';
import type { ChoixConflit, ConflitSync } from './conflits';
import { construirePaquet, textePaquet } from './paquet';
import { resoudreLocalement } from './resolution';
import { importerTextePaquet } from './servicesPaquet';

/**
 * Three installations edit, create and delete the same records and exchange packages in random
 * order (seeded): fresh ones, packages crossing (both made before either is imported, as two shops
 * mailing each other the same evening), and old files imported late. Whoever meets a conflict
 * settles it at once by a rule both sides would apply alike; after one exchange in each direction
 * two installations must hold the same records.
 */

const T = 'catalogue_quincaillerie';
const INSTALLATIONS = 3;

/** A small seeded generator (mulberry32): a failing seed replays the same story. */
function generateur(graine: number) {
  let a = graine >>> 0;
  const suivant = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return { suivant, entier: (n: number) => Math.floor(suivant() * n), choisir: <T,>(liste: readonly T[]) => liste[Math.floor(suivant() * liste.length)] };
}

const fabriques = Array.from({ length: INSTALLATIONS }, () => new IDBFactory());
const dependances = (Dexie as unknown as { dependencies: { indexedDB: IDBFactory } }).dependencies;
const fabriqueInitiale = dependances.indexedDB;
afterAll(() => {
  fermerBase();
  dependances.indexedDB = fabriqueInitiale;
});

/** Work on installation `i` from now on: its own database. */
function sur(i: number): void {
  dependances.indexedDB = fabriques[i];
  ouvrirBase();
}

const metier = (f: FicheStockee) => JSON.stringify(champsCompares(f, {}).sort().map((c) => [c, f[c]]));

/** Settles a conflict the same way whichever side meets it. */
function choix(c: ConflitSync, suppressionGagne: boolean): ChoixConflit {
  if (c.suppression) return (c.suppression === 'distante') === suppressionGagne ? 'distant' : 'local';
  return metier(c.local) > metier(c.distant) ? 'local' : 'distant';
}

async function paquet(de: number): Promise<string> {
  sur(de);
  return textePaquet(construirePaquet({ [T]: await lireTable(T) }, await lireTombstones(), `inst-${de}`, new Date()));
}

async function importer(texte: string, vers: number, suppressionGagne: boolean): Promise<void> {
  sur(vers);
  const issue = await importerTextePaquet(texte, `u${vers}`);
  if (!issue.ok) throw new Error(issue.message);
  for (const c of issue.bilan.conflits) {
    const r = await resoudreLocalement(c, choix(c, suppressionGagne), `u${vers}`);
    expect(r.etat, JSON.stringify(c)).toBe('resolu');
  }
}

/** The records as the shop sees them: business fields and version, by id. */
async function fiches(i: number): Promise<Record<string, string>> {
  sur(i);
  const liste = await lireTable(T);
  return Object.fromEntries(liste.map((f) => [f.id, `v${String(f.version_enregistrement)} ${metier(f)}`]).sort());
}

/** One exchange in each direction, the two packages made before either is imported. */
async function echanger(a: number, b: number, suppressionGagne: boolean, histoire: string[]): Promise<void> {
  const [pa, pb] = [await paquet(a), await paquet(b)];
  await importer(pb, a, suppressionGagne);
  await importer(pa, b, suppressionGagne);
  histoire.push(`${a}<->${b}`);
  expect(await fiches(a), histoire.join(' ')).toEqual(await fiches(b));
}

async function scenario(graine: number, suppressionGagne: boolean): Promise<void> {
  const h = generateur(graine);
  for (const f of fabriques) for (const nom of await f.databases()) if (nom.name) f.deleteDatabase(nom.name);
  const histoire: string[] = [];
  const anciens: { de: number; texte: string }[] = [];
  let n = 0;
  for (let pas = 0; pas < 60; pas++) {
    const i = h.entier(INSTALLATIONS);
    const tirage = h.suivant();
    const j = (i + 1 + h.entier(INSTALLATIONS - 1)) % INSTALLATIONS;
    if (tirage < 0.55) {
      sur(i);
      const locales = await lireTable(T);
      const cible = locales.length > 0 ? h.choisir(locales) : undefined;
      if (!cible || h.suivant() < 0.25) {
        const id = `f${n++}`;
        await enregistrerFiche(T, { id, designation: `neuve ${id}` }, `u${i}`);
        histoire.push(`${i}:+${id}`);
      } else if (h.suivant() < 0.3) {
        await supprimerFiches(T, [cible.id], `u${i}`);
        histoire.push(`${i}:-${cible.id}`);
      } else {
        await enregistrerFiche(T, { id: cible.id, designation: `${cible.id} par ${i} au pas ${pas}` }, `u${i}`);
        histoire.push(`${i}:~${cible.id}`);
      }
    } else if (tirage < 0.75) {
      const texte = await paquet(i);
      anciens.push({ de: i, texte });
      await importer(texte, j, suppressionGagne);
      histoire.push(`${i}->${j}`);
    } else if (tirage < 0.85 && anciens.length > 0) {
      const ancien = h.choisir(anciens);
      const vers = (ancien.de + 1 + h.entier(INSTALLATIONS - 1)) % INSTALLATIONS;
      await importer(ancien.texte, vers, suppressionGagne);
      histoire.push(`ancien ${ancien.de}->${vers}`);
    } else await echanger(i, j, suppressionGagne, histoire);
  }
  await echanger(0, 1, suppressionGagne, histoire);
  await echanger(1, 2, suppressionGagne, histoire);
  await echanger(0, 1, suppressionGagne, histoire);
  const [a, b, c] = [await fiches(0), await fiches(1), await fiches(2)];
  expect([b, c], histoire.join(' ')).toEqual([a, a]);
}

describe('three installations exchanging packages converge', () => {
  it.each([false, true])('with conflicts settled alike on both sides (deletion wins: %s), over 25 seeded stories', async (suppressionGagne) => {
    for (let graine = 1; graine <= 25; graine++) await scenario(graine * 7919, suppressionGagne);
  }, 120_000);
});

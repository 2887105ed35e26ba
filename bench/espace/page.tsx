/**
 * The workspace benchmark, run inside a real browser page over the real store: the runner
 * (espace-bench.mjs) builds this page, opens it in Chromium and calls `window.bancEspace`.
 */
import { createRoot, type Root } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { calculerChamps, moduleParId, MODULES, type Fiche } from '../../app/definitions';
import { texteVersBase64 } from '../../app/hote/hote';
import { base, lireTable, ouvrirBase, prechaufferTables, supprimerBase, viderCache } from '../../app/store';
import { EspaceModule } from '../../ui/workspace';
import type { AccesDonnees, OperationsHote } from '../../ui/workspace';

const ventes = moduleParId('module2')!;
const conteneur = document.getElementById('racine')!;
let racine: Root | null = null;
let exportes = 0;

const hote: OperationsHote = {
  // The file itself is not written: the figure is the workspace's own work (CSV text and Base64).
  enregistrerFichier: async (_nom, _type, base64) => {
    exportes = base64.length;
    return { ok: true, chemin: 'banc.csv', message: 'Fichier enregistré dans : banc.csv' };
  },
  enregistrerContenu: async () => ({ ok: true, chemin: 'banc.pdf', message: 'Fichier enregistré dans : banc.pdf' }),
  ouvrirWhatsApp: async () => ({ ok: true, message: '' }),
  texteEnBase64: texteVersBase64,
};

function vente(i: number): Fiche {
  const jour = String((i % 28) + 1).padStart(2, '0');
  const mois = String((i % 12) + 1).padStart(2, '0');
  const instant = new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString();
  return calculerChamps(ventes, {
    id: `banc-${i}`,
    op_uuid: `op-banc-${i}`,
    version_enregistrement: 1,
    cree_le: instant,
    modifie_le: instant,
    est_exemple: false,
    est_formation: false,
    numero_facture: `VEN-2026-${String(i).padStart(5, '0')}`,
    date_vente: `${jour}/${mois}/2026`,
    type_client: ventes.champs[2].options![i % 4],
    nom_client: `Client ${i} — Chantier ${['Djiri', 'Poto-Poto', 'Bacongo', 'Mfilou'][i % 4]}`,
    code_article: ['Ciment Portland', 'Tôle bac alu', 'Peinture blanche', 'Perceuse'][i % 4],
    quantite: (i % 40) + 1,
    prix_unitaire: 1000 + (i % 50) * 250,
    montant_verse: (i % 3) * 5000,
    mode_paiement: 'Espèces',
    statut: ventes.champs[11].options![i % 4],
    observations: i % 5 === 0 ? 'Livraison samedi ; bon signé' : '',
  });
}

const prochaineImage = () => new Promise<void>((ok) => requestAnimationFrame(() => setTimeout(ok, 0)));

async function attendre(condition: () => boolean): Promise<void> {
  while (!condition()) await new Promise((ok) => requestAnimationFrame(ok));
}

function monter(acces?: AccesDonnees): void {
  racine = createRoot(conteneur);
  flushSync(() =>
    racine!.render(
      <EspaceModule config={ventes} utilisateur="banc" structure={{ nomOrganisme: 'Banc' }} hote={hote} acces={acces} />,
    ),
  );
}

/** The same records already in memory: what the workspace itself costs, without the database read. */
async function accesMemoire(): Promise<AccesDonnees> {
  const tables: Record<string, Fiche[]> = {};
  for (const t of [ventes.table, 'catalogue_quincaillerie']) tables[t] = await lireTable(t);
  return {
    lire: async (t) => (tables[t] ?? []).slice(),
    enregistrer: async () => ({ ok: false }),
    supprimer: async () => ({ ok: false }),
  };
}

function demonter(): void {
  racine?.unmount();
  racine = null;
}

const lignes = () => conteneur.querySelectorAll('[data-testid="ligne-fiche"]');

declare global {
  interface Window {
    bancEspace: typeof bancEspace;
  }
}

const bancEspace = {
  async preparer(n: number): Promise<number> {
    await supprimerBase();
    await ouvrirBase();
    const fiches = Array.from({ length: n }, (_, i) => vente(i));
    await base().tableModule(ventes.table).bulkPut(fiches as never[]);
    return base().tableModule(ventes.table).count();
  },
  /**
   * Mount to first rows drawn: "froide" with the store's memory copy empty, "chaude" with the five
   * module tables warmed as after sign-in, "memoire" with the records handed over already read.
   */
  async ouverture(mode: 'froide' | 'chaude' | 'memoire'): Promise<number> {
    demonter();
    const acces = mode === 'memoire' ? await accesMemoire() : undefined;
    if (mode === 'froide') viderCache();
    if (mode === 'chaude') await prechaufferTables(MODULES.map((m) => m.table));
    await prochaineImage();
    const debut = performance.now();
    monter(acces);
    await attendre(() => lignes().length > 0);
    return performance.now() - debut;
  },
  /** One more character in the search box until the list is redrawn. */
  async frappe(texte: string): Promise<{ duree: number; lignes: number }> {
    const boite = conteneur.querySelector<HTMLInputElement>('input[type="search"]')!;
    const poser = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
    const debut = performance.now();
    poser.call(boite, texte);
    boite.dispatchEvent(new Event('input', { bubbles: true }));
    await prochaineImage();
    const duree = performance.now() - debut;
    const compte = conteneur.querySelector('[data-testid="ligne-compte"]')?.textContent ?? '';
    return { duree, lignes: Number.parseInt(compte, 10) };
  },
  async tri(cle: string): Promise<number> {
    const entete = conteneur.querySelector<HTMLElement>(`[data-testid="entete-${cle}"]`)!;
    const debut = performance.now();
    entete.click();
    await prochaineImage();
    return performance.now() - debut;
  },
  async export(): Promise<{ duree: number; octetsBase64: number; message: string }> {
    exportes = 0;
    const bouton = [...conteneur.querySelectorAll('button')].find((b) => b.textContent?.trim() === 'CSV')!;
    const debut = performance.now();
    bouton.click();
    await attendre(() => (conteneur.querySelector('[data-testid="message-espace"]')?.textContent ?? '').includes('CSV exportée'));
    const duree = performance.now() - debut;
    return { duree, octetsBase64: exportes, message: conteneur.querySelector('[data-testid="message-espace"] span')?.textContent ?? '' };
  },
  affichees: () => lignes().length,
  /** The store's whole-table read alone, from IndexedDB (`froide`) or from the memory copy. */
  async lecture(froide: boolean): Promise<number> {
    if (froide) viderCache();
    else await lireTable(ventes.table);
    const debut = performance.now();
    await lireTable(ventes.table);
    return performance.now() - debut;
  },
  async lectureBrute(): Promise<number> {
    const debut = performance.now();
    await new Promise<void>((ok, ko) => {
      const req = indexedDB.open('zelvar_com_zelvar_ferrolia');
      req.onsuccess = () => {
        const db = req.result;
        const r = db.transaction(ventes.table).objectStore(ventes.table).getAll();
        r.onsuccess = () => { db.close(); ok(); };
        r.onerror = () => ko(r.error);
      };
      req.onerror = () => ko(req.error);
    });
    return performance.now() - debut;
  },
};
window.bancEspace = bancEspace;
document.title = 'banc prêt';

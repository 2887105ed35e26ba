/**
 * Documents of several lines, measured inside a real browser page over a store of 10 000 sales:
 * the runner (lignes-bench.mjs) builds this page, opens it in Chromium and calls `window.bancLignes`.
 */
import { useEffect } from 'react';
import { createRoot } from 'react-dom/client';
import { calculerChamps, moduleParId, MODULES } from '../../app/definitions';
import { enregistrerDocument, enregistrerFiche, genererExemples, lireTable, ouvrirBase, supprimerBase, base, type FicheStockee } from '../../app/store';
import { requeteDocumentLignes } from '../../documents/documentLignes';
import { preparerMoteur, rendrePdf } from '../../documents/pdf/rendu';
import { accesLocal } from '../../ui/workspace/services/acces';
import { SaisieLignes } from '../../ui/workspace/lignes/SaisieLignes';
import { useSaisieLignes } from '../../ui/workspace/lignes/useSaisieLignes';

const VENTES = moduleParId('module2')!;
const T = VENTES.table;

interface Mesure {
  mediane: number;
  min: number;
  max: number;
  n: number;
}
function mesure(durees: number[]): Mesure {
  const t = [...durees].sort((a, b) => a - b);
  return { mediane: t[Math.floor(t.length / 2)], min: t[0], max: t[t.length - 1], n: t.length };
}
async function chrono(f: () => Promise<unknown>): Promise<number> {
  const debut = performance.now();
  await f();
  return performance.now() - debut;
}

const ARTICLES = ['ART-FRL-001', 'ART-FRL-002', 'ART-FRL-003', 'ART-FRL-004'];
function ligne(numero: string, i: number) {
  return calculerChamps(VENTES, {
    numero_facture: numero, date_vente: '04/01/2027', type_client: 'Client comptoir', nom_client: 'Chantier banc',
    code_article: ARTICLES[i % ARTICLES.length], quantite: 1 + (i % 5), prix_unitaire: 5000, montant_verse: 0,
    mode_paiement: 'Espèces', statut: 'Payée & Livrée', est_exemple: false,
  });
}

/** An empty store with the examples (their stock records) and `n` sales put directly. */
async function preparer(n: number): Promise<void> {
  await supprimerBase();
  await ouvrirBase('strict').open();
  await genererExemples('banc');
  const maintenant = new Date().toISOString();
  const fiches: FicheStockee[] = Array.from({ length: n }, (_, i) => ({
    ...ligne(`VEN-2026-${String(i).padStart(5, '0')}`, i),
    id: crypto.randomUUID(), op_uuid: crypto.randomUUID(), version_enregistrement: 1, cree_le: maintenant, modifie_le: maintenant, est_formation: false,
  }));
  await base().table(T).bulkPut(fiches);
}

let compteur = 0;
const lignesDocument = (n: number) => {
  const numero = `VEN-BANC-${++compteur}`;
  return Array.from({ length: n }, (_, i) => ({ fiche: ligne(numero, i) }));
};

/** One 20-line document with and without its stock movements, and 20 single journaled saves, in turn. */
async function sauvegardes(repetitions: number) {
  const avec: number[] = [];
  const sans: number[] = [];
  const seules: number[] = [];
  for (let r = 0; r < repetitions; r++) {
    avec.push(await chrono(() => enregistrerDocument(T, { lignes: lignesDocument(20) }, 'banc', { mouvements: true })));
    sans.push(await chrono(() => enregistrerDocument(T, { lignes: lignesDocument(20) }, 'banc', { mouvements: false })));
    const unes = lignesDocument(20);
    seules.push(await chrono(async () => {
      for (const l of unes) await enregistrerFiche(T, l.fiche, 'banc');
    }));
  }
  return { avec: mesure(avec), sans: mesure(sans), seules: mesure(seules) };
}

/** Opening a stored 20-line document for edit: from the click to its 20th line drawn and painted. */
async function ouverture(repetitions: number) {
  const [premiere] = await enregistrerDocument(T, { lignes: lignesDocument(20) }, 'banc', { mouvements: true });
  // The workspace has its tables read already when the user clicks.
  const ventes = await lireTable(T);
  const catalogue = await lireTable(MODULES[0].table);
  const acces = accesLocal('banc', false);
  const racine = document.getElementById('racine')!;
  const durees: number[] = [];
  for (let r = 0; r < repetitions; r++) {
    const root = createRoot(racine);
    const debut = performance.now();
    await new Promise<void>((fini) => {
      function Banc() {
        const etat = useSaisieLignes({
          config: VENTES, acces, peutEcrire: true, peutSupprimer: true, fiches: ventes, tablesReferencees: { catalogue_quincaillerie: catalogue },
          structure: {}, devise: 'FCFA', signaler: () => {}, recharger: async () => {}, exporter: async () => {},
        });
        useEffect(() => {
          etat.ouvrirDocument(premiere);
          // eslint-disable-next-line react-hooks/exhaustive-deps
        }, []);
        useEffect(() => {
          if (etat.saisie && document.querySelector('[data-testid="ligne-20"]')) requestAnimationFrame(() => setTimeout(fini, 0));
        });
        return etat.saisie ? <SaisieLignes etat={etat} devise="FCFA" /> : null;
      }
      root.render(<Banc />);
    });
    durees.push(performance.now() - debut);
    root.unmount();
  }
  return mesure(durees);
}

/** The A4 document of a stored 20-line document, from its lines to the PDF's bytes, warm. */
async function documentA4(repetitions: number) {
  preparerMoteur();
  const numero = `VEN-A4-${++compteur}`;
  await enregistrerDocument(T, { lignes: Array.from({ length: 20 }, (_, i) => ({ fiche: ligne(numero, i) })) }, 'banc', { mouvements: true });
  const catalogue = await lireTable(MODULES[0].table);
  const une = async () => {
    const lignes = (await lireTable(T)).filter((f) => f.numero_facture === numero);
    const r = await rendrePdf({ requete: requeteDocumentLignes({ module: VENTES, lignes, references: catalogue, structure: { nomOrganisme: 'Quincaillerie du banc' }, devise: 'FCFA' }) });
    if (!r.ok) throw new Error('rendu impossible');
    return r;
  };
  const premiere = await chrono(une);
  const durees: number[] = [];
  for (let r = 0; r < repetitions; r++) durees.push(await chrono(une));
  return { premiere, chaud: mesure(durees) };
}

(window as unknown as { bancLignes: unknown }).bancLignes = { preparer, sauvegardes, ouverture, documentA4 };
document.title = 'banc prêt';

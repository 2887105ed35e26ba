/**
 * A named picture of the application's icon set (`icones/{nom}.svg` among the page's files),
 * decorative and square. The file's drawing is put in the page itself rather than as an <img>: the
 * browser builds a whole document for every SVG image, a cost each first screen paid once per icon.
 * Each file has one dark ink, which the page draws in the icon's colour (`icone.css`), so that a
 * theme or a filled button sets it: near-white on the dark theme, as the former inverting filter.
 */

import './icone.css';

export const NOMS_ICONES = [
  'accueil', 'aide', 'ajouter', 'alerte', 'annuler', 'apercu', 'archive', 'balance', 'banque', 'billet',
  'bouton-plus', 'cadenas', 'calendrier', 'camion', 'carte', 'categorie', 'certificat', 'check', 'chevron-bas',
  'chevron-droite', 'chevron-gauche', 'cle', 'client', 'cloche', 'code-qr', 'colis', 'compte', 'copier',
  'corbeille', 'crayon', 'dashboard', 'deconnexion', 'diplome', 'document', 'dossier', 'entrepot', 'equipe',
  'exporter', 'facture', 'fermer', 'filtre', 'formation', 'horloge', 'importer', 'imprimer', 'info',
  'inventaire', 'journal', 'liste', 'menu', 'mode-clair', 'mode-sombre', 'paiement', 'parametres', 'partage',
  'recherche',
] as const;

/** The drawing's ink in the files. */
const ENCRE = /#1F2937/gi;

const FICHIERS = import.meta.glob<string>('../../assets/icones/*.svg', { query: '?raw', import: 'default', eager: true });

/** Each icon's markup, its ink as the current colour; the icon's box sets its size (`icone.css`). */
const DESSINS = new Map(
  Object.entries(FICHIERS).map(([chemin, texte]) => [
    chemin.slice(chemin.lastIndexOf('/') + 1, -'.svg'.length),
    texte.trim().replace(ENCRE, 'currentColor'),
  ]),
);

/** The markup drawn for `nom` (with or without ".svg"), `null` for a name outside the set. */
export function dessinIcone(nom: string): string | null {
  return DESSINS.get(nom.replace(/\.svg$/i, '')) ?? null;
}

/** Drawn in an <i>, an element no screen's rules or tests reach for, as they do for a button's <span> label. */
export function Icone({ nom, taille = 20 }: { nom: string; taille?: number }) {
  return (
    <i
      className="zelvar-icone"
      aria-hidden="true"
      style={{ width: taille, height: taille }}
      dangerouslySetInnerHTML={{ __html: dessinIcone(nom) ?? '' }}
    />
  );
}

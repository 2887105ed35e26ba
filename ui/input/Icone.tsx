/** A named picture of the application's icon set, decorative and square. */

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

export function cheminIcone(nom: string): string {
  return `icones/${nom.replace(/\.svg$/i, '')}.svg`;
}

export function Icone({ nom, taille = 20 }: { nom: string; taille?: number }) {
  return (
    <img
      src={cheminIcone(nom)}
      width={taille}
      height={taille}
      alt=""
      aria-hidden="true"
      className="zelvar-icone"
      draggable={false}
    />
  );
}

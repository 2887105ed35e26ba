import './saisie.css';
import { couleurStatut } from '../../app/format/statuts';

/** A status as a coloured badge (lists and record sheet). */
export function BadgeStatut({ statut }: { statut: string }) {
  const couleur = couleurStatut(statut);
  return (
    <span className={`zelvar-badge-statut${couleur ? ` zelvar-statut-${couleur}` : ''}`} data-couleur={couleur ?? 'aucune'}>
      {statut}
    </span>
  );
}

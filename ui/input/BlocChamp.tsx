/** The outer block of every form field: it carries the field's place in the form layout. */
import './saisie.css';
import type { CSSProperties, ReactNode } from 'react';
import type { ColonneEtroite, ProfilLargeur } from '../../app/format/disposition';

export interface PlaceChamp {
  /** Width share of the row, in percent. */
  ratioPct?: number;
  profilLargeur?: ProfilLargeur;
  ligneIndex?: number;
  mobCol?: ColonneEtroite;
}

export function BlocChamp({
  ratioPct = 25,
  profilLargeur = 'modere',
  ligneIndex = 0,
  mobCol = 'full',
  className,
  children,
}: PlaceChamp & { className?: string; children: ReactNode }) {
  const style = { '--zelvar-ratio': `${ratioPct}%` } as CSSProperties;
  return (
    <div
      className={`zelvar-champ${className ? ` ${className}` : ''}`}
      style={style}
      data-profil={profilLargeur}
      data-ligne={ligneIndex}
      data-mobcol={mobCol}
    >
      {children}
    </div>
  );
}

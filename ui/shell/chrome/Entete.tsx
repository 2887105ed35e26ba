import { useRef } from 'react';
import { APPLICATION } from '../../../app/definitions';
import { useAjustementTitre } from '../preferences/useAjustementTitre';
import type { Theme } from '../theme/theme';
import { LogoApplication } from '../../widgets/LogoApplication';
import type { Largeur } from './useLargeur';
import { Icone } from '../../widgets/Icone';

export interface PropsEntete {
  largeur: Largeur;
  telephone: boolean;
  surAccueil: boolean;
  retour: () => void;
  basculerTiroirModules: () => void;
  tiroirModulesOuvert: boolean;
  barreLateraleReduite: boolean;
  basculerBarreLaterale: () => void;
  theme: Theme;
  basculerTheme: () => void;
  parametres: (() => void) | null;
  verrouiller: () => void;
  identifiant: string;
  estCollaborateur: boolean;
  /** Changes that refit the title on phones (account, screen). */
  declencheursTitre: readonly unknown[];
}

/** The full shell's header: back and menu controls by width, the application's name, theme, settings and lock. */
export function Entete(p: PropsEntete) {
  const titre = useRef<HTMLHeadingElement>(null);
  useAjustementTitre(() => titre.current, p.telephone, [...p.declencheursTitre, p.largeur]);
  const libelleVerrou = p.estCollaborateur ? 'Déconnecter la session Wi-Fi' : 'Verrouiller la session';
  const infobulleVerrou = p.estCollaborateur ? `Déconnexion (${p.identifiant})` : `Verrouiller (${p.identifiant})`;
  return (
    <header className="zelvar-entete">
      {p.largeur === 'moyenne' && !p.surAccueil && (
        <button type="button" className="zelvar-bouton-entete" data-testid="btn-retour-header" aria-label="Retour" title="Retour" onClick={p.retour}>
          <Icone nom="chevron-gauche" />
        </button>
      )}
      {p.largeur !== 'large' ? (
        <button
          type="button"
          className="zelvar-bouton-entete"
          data-testid="bouton-menu-mobile"
          aria-label="Menu principal"
          aria-expanded={p.tiroirModulesOuvert}
          onClick={p.basculerTiroirModules}
        >
          <Icone nom="menu" />
        </button>
      ) : (
        <button type="button" className="zelvar-bouton-entete zelvar-bouton-texte" onClick={p.basculerBarreLaterale} aria-expanded={!p.barreLateraleReduite}>
          <Icone nom="menu" />
          <span>{p.barreLateraleReduite ? 'Afficher menu' : 'Masquer menu'}</span>
        </button>
      )}
      <LogoApplication testId="logo-app-hdr" />
      <h1 ref={titre} className="zelvar-titre-entete" data-testid="titre-app-header">
        {APPLICATION.nom}
      </h1>
      <div className="zelvar-entete-droite">
        {p.largeur !== 'etroite' && (
          <button type="button" className="zelvar-bouton-entete" data-testid="bouton-theme" aria-label="Changer de thème" title="Changer de thème" onClick={p.basculerTheme}>
            <Icone nom={p.theme === 'clair' ? 'mode-sombre' : 'mode-clair'} />
          </button>
        )}
        {p.largeur !== 'etroite' && p.parametres && (
          <button type="button" className="zelvar-bouton-entete" data-testid="bouton-parametres" aria-label="Paramètres" title="Paramètres" onClick={p.parametres}>
            <Icone nom="parametres" />
          </button>
        )}
        <button type="button" className="zelvar-bouton-entete" data-testid="bouton-verrouiller" aria-label={libelleVerrou} title={infobulleVerrou} onClick={p.verrouiller}>
          <Icone nom="cadenas" />
        </button>
      </div>
    </header>
  );
}

import type { Theme } from '../theme/theme';
import { SectionsMenu } from './ListeEntrees';
import type { CibleMenu, SectionMenu } from './entreesMenus';
import { Icone } from '../../widgets/Icone';

interface PropsTiroir {
  sections: SectionMenu[];
  surChoix: (c: CibleMenu) => void;
  theme: Theme;
  basculerTheme: () => void;
  verrouiller: () => void;
  estCollaborateur: boolean;
  fermer: () => void;
}

/** The theme switch and the lock entry that end both drawers. */
function SectionSession({ titre, libelleVerrou, theme, basculerTheme, verrouiller, fermer, testIdTheme }: {
  titre: string;
  libelleVerrou: string;
  theme: Theme;
  basculerTheme: () => void;
  verrouiller: () => void;
  fermer: () => void;
  testIdTheme?: string;
}) {
  return (
    <section className="zelvar-section-menu">
      <h2>{titre}</h2>
      <button
        type="button"
        className="zelvar-entree-menu"
        data-testid={testIdTheme}
        onClick={() => {
          basculerTheme();
          fermer();
        }}
      >
        <Icone nom={theme === 'clair' ? 'mode-sombre' : 'mode-clair'} />
        <span className="zelvar-entree-libelle">{theme === 'clair' ? 'Mode sombre' : 'Mode clair'}</span>
      </button>
      <button type="button" className="zelvar-entree-menu zelvar-destructif" onClick={verrouiller}>
        <Icone nom="cadenas" />
        <span className="zelvar-entree-libelle">{libelleVerrou}</span>
      </button>
    </section>
  );
}

export function TiroirModules(props: PropsTiroir) {
  return (
    <>
      <div className="zelvar-voile-tiroir" onClick={props.fermer} aria-hidden="true" />
      <nav className="zelvar-tiroir zelvar-tiroir-modules" data-testid="drawer-modules" aria-label="Menu principal">
        <SectionsMenu sections={props.sections} surChoix={props.surChoix} />
        <SectionSession
          titre="Session & Affichage"
          libelleVerrou={props.estCollaborateur ? 'Déconnexion Wi-Fi' : 'Verrouiller la session'}
          testIdTheme="drawer-theme"
          {...props}
        />
      </nav>
    </>
  );
}

export function TiroirPlus(props: PropsTiroir) {
  return (
    <>
      <div className="zelvar-voile-tiroir" onClick={props.fermer} aria-hidden="true" />
      <nav className="zelvar-tiroir zelvar-tiroir-plus" data-testid="drawer-plus" aria-label="Menu Plus">
        <SectionsMenu sections={props.sections} surChoix={props.surChoix} />
        <SectionSession
          titre="Affichage & Session"
          libelleVerrou={props.estCollaborateur ? 'Déconnexion Wi-Fi' : 'Verrouiller'}
          {...props}
        />
      </nav>
    </>
  );
}

import { APPLICATION } from '../../../app/definitions/identite';
import { LogoApplication } from '../../widgets/LogoApplication';

/** The header over the set-up and lock screens: the application's logo and name. */
export function EnTete() {
  return (
    <header className="zelvar-entete">
      <LogoApplication taille={32} testId="logo-app-hdr" />
      <h1 className="zelvar-titre-entete" data-testid="titre-app-header">
        {APPLICATION.nom}
      </h1>
    </header>
  );
}

import { useState, type ReactNode } from 'react';
import type { ProfilOrganisation } from '../../../app/accounts';
import { effacerExemples, genererExemples } from '../../../app/store';
import { useSession } from '../session/contexteSession';
import type { PreferencesShell } from '../preferences/usePreferencesShell';
import { SectionAffichage } from './SectionAffichage';
import { SectionIdentite } from './SectionIdentite';
import { SectionVisuels } from './SectionVisuels';
import { MESSAGES_PARAMETRES } from './reglesParametres';
import { enregistrerProfilOrganisation } from './servicesParametres';
import './parametres.css';

export interface PropsParametres {
  preferences: PreferencesShell;
  /** The document orientation section, given by the documents part; it reports through the settings message. */
  sectionOrientation?: (signaler: (message: string) => void) => ReactNode;
  /** The backup export and restore buttons, given by the exchange part. */
  boutonsSauvegarde?: ReactNode;
  /** After a profile save: the LAN bridge publishes the new profile when its service runs. */
  apresEnregistrementProfil?: (profil: ProfilOrganisation) => void | Promise<void>;
}

function messageErreur(e: unknown): string {
  return e instanceof Error && e.message ? e.message : String(e);
}

const RUBRIQUES = [
  ['rubrique-identite', 'Identité'],
  ['rubrique-visuels', 'Visuels A4'],
  ['rubrique-orientation', 'Orientation'],
  ['rubrique-affichage', 'Affichage'],
] as const;

/** The settings screen: organisation profile, images, orientations, display and examples. */
export function EcranParametres({ preferences, sectionOrientation, boutonsSauvegarde, apresEnregistrementProfil }: PropsParametres) {
  const session = useSession();
  const [message, definirMessage] = useState('');
  const utilisateur = session.compte?.identifiant ?? '';

  // Every save stores the whole profile as the shell holds it, fields edited but not yet saved included.
  const enregistrer = async (profil: ProfilOrganisation, messageAction?: string) => {
    session.definirProfil(profil);
    try {
      await enregistrerProfilOrganisation(profil, utilisateur);
      definirMessage(messageAction ?? MESSAGES_PARAMETRES.enregistre);
      await apresEnregistrementProfil?.(profil);
    } catch (e) {
      definirMessage(`Enregistrement impossible : ${messageErreur(e)}`);
    }
  };

  const generer = async () => {
    try {
      const n = await genererExemples(utilisateur);
      definirMessage(MESSAGES_PARAMETRES.exemplesCrees(n));
    } catch (e) {
      definirMessage(`Génération impossible : ${messageErreur(e)}`);
    }
    await session.recompter();
  };
  const effacer = async () => {
    try {
      const n = await effacerExemples(utilisateur);
      definirMessage(MESSAGES_PARAMETRES.exemplesSupprimes(n));
    } catch (e) {
      definirMessage(`Effacement impossible : ${messageErreur(e)}`);
    }
    await session.recompter();
  };

  return (
    <section className="zelvar-parametres" data-testid="ecran-parametres">
      <h2 className="zelvar-parametres-titre">Paramètres</h2>
      <nav className="zelvar-rubriques" aria-label="Rubriques des paramètres">
        {RUBRIQUES.map(([ancre, libelle]) => (
          <a key={ancre} href={`#${ancre}`} onClick={(e) => {
            e.preventDefault();
            document.getElementById(ancre)?.scrollIntoView({ block: 'start' });
          }}>
            {libelle}
          </a>
        ))}
      </nav>
      {message && (
        <div className="zelvar-message-parametres" data-testid="message-parametres" role="status">
          <span>{message}</span>
          <button type="button" className="zelvar-bouton" onClick={() => definirMessage('')}>
            Fermer
          </button>
        </div>
      )}
      <SectionIdentite profil={session.profil} modifier={session.definirProfil} enregistrer={() => enregistrer(session.profil)} />
      <SectionVisuels profil={session.profil} enregistrer={enregistrer} signaler={definirMessage} />
      <div id="rubrique-orientation" className="zelvar-ancre">
        {sectionOrientation?.(definirMessage)}
      </div>
      <SectionAffichage preferences={preferences} boutonsSauvegarde={boutonsSauvegarde} generer={generer} effacer={effacer} />
    </section>
  );
}

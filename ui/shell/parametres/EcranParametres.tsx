import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { Dialogue } from '../../widgets/Dialogue';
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
  boutonsSauvegarde?: (signaler: (message: string) => void) => ReactNode;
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

type Rubrique = (typeof RUBRIQUES)[number][0];

interface MessageParametres {
  texte: string;
  /** The section whose action it reports: the line follows that section. */
  rubrique: Rubrique;
}

/** The settings screen: organisation profile, images, orientations, display and examples. */
export function EcranParametres({ preferences, sectionOrientation, boutonsSauvegarde, apresEnregistrementProfil }: PropsParametres) {
  const session = useSession();
  const [message, definirMessage] = useState<MessageParametres | null>(null);
  const [confirmerEffacement, definirConfirmerEffacement] = useState(false);
  const ligne = useRef<HTMLDivElement>(null);
  const ancre = useRef<{ section: HTMLElement; haut: number } | null>(null);

  // The message line takes its own place right under the section that reported, so it never covers
  // a control; that section stays where it was on screen even when an earlier line above it goes.
  const signaler = (rubrique: Rubrique) => (texte: string) => {
    const section = document.getElementById(rubrique);
    ancre.current = section ? { section, haut: section.getBoundingClientRect().top } : null;
    definirMessage({ texte, rubrique });
  };
  useLayoutEffect(() => {
    const a = ancre.current;
    ancre.current = null;
    if (a) window.scrollBy(0, a.section.getBoundingClientRect().top - a.haut);
    // However far down the action was, its result is in view.
    ligne.current?.scrollIntoView({ block: 'nearest' });
  }, [message]);
  const utilisateur = session.compte?.identifiant ?? '';

  // Every save stores the whole profile as the shell holds it, fields edited but not yet saved included.
  const enregistrer = (rubrique: Rubrique) => async (profil: ProfilOrganisation, messageAction?: string) => {
    const dire = signaler(rubrique);
    session.definirProfil(profil);
    try {
      await enregistrerProfilOrganisation(profil, utilisateur);
      dire(messageAction ?? MESSAGES_PARAMETRES.enregistre);
      await apresEnregistrementProfil?.(profil);
    } catch (e) {
      dire(`Enregistrement impossible : ${messageErreur(e)}`);
    }
  };

  const generer = async () => {
    try {
      const n = await genererExemples(utilisateur);
      signaler('rubrique-affichage')(MESSAGES_PARAMETRES.exemplesCrees(n));
    } catch (e) {
      signaler('rubrique-affichage')(`Génération impossible : ${messageErreur(e)}`);
    }
    await session.recompter();
  };
  const effacer = async () => {
    definirConfirmerEffacement(false);
    try {
      const n = await effacerExemples(utilisateur);
      signaler('rubrique-affichage')(MESSAGES_PARAMETRES.exemplesSupprimes(n));
    } catch (e) {
      signaler('rubrique-affichage')(`Effacement impossible : ${messageErreur(e)}`);
    }
    await session.recompter();
  };

  const ligneMessage = (rubrique: Rubrique) =>
    message?.rubrique === rubrique && (
      <div ref={ligne} className="zelvar-ligne-message" data-testid="message-parametres" role="status">
        <span>{message.texte}</span>
        <button type="button" className="zelvar-bouton" onClick={() => definirMessage(null)}>
          Fermer
        </button>
      </div>
    );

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
      <SectionIdentite profil={session.profil} modifier={session.definirProfil} enregistrer={() => enregistrer('rubrique-identite')(session.profil)} />
      {ligneMessage('rubrique-identite')}
      <SectionVisuels profil={session.profil} enregistrer={enregistrer('rubrique-visuels')} signaler={signaler('rubrique-visuels')} />
      {ligneMessage('rubrique-visuels')}
      <div id="rubrique-orientation" className="zelvar-ancre">
        {sectionOrientation?.(signaler('rubrique-orientation'))}
      </div>
      {ligneMessage('rubrique-orientation')}
      <SectionAffichage preferences={preferences} boutonsSauvegarde={boutonsSauvegarde?.(signaler('rubrique-affichage'))} generer={generer}
        effacer={() => definirConfirmerEffacement(true)} />
      {ligneMessage('rubrique-affichage')}
      {confirmerEffacement && (
        <Dialogue titre="Effacer les exemples" testId="dialogue-effacer-exemples" onFermer={() => definirConfirmerEffacement(false)}>
          <h2 className="zelvar-dialogue-titre">Effacer les exemples ?</h2>
          <p>Les fiches d'exemple de tous les modules seront supprimées. Vos fiches réelles sont préservées.</p>
          <div className="zelvar-dialogue-actions">
            <button type="button" className="zelvar-bouton" onClick={() => definirConfirmerEffacement(false)}>
              Annuler
            </button>
            <button type="button" className="zelvar-bouton zelvar-danger" data-testid="confirmer-effacer-exemples" onClick={() => void effacer()}>
              Effacer les exemples
            </button>
          </div>
        </Dialogue>
      )}
    </section>
  );
}

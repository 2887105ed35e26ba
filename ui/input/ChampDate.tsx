/**
 * The dual date input: a JJ/MM/AAAA box with automatic slashes beside a calendar pop-up, which can
 * itself hand over to the platform's date picker. The text always comes from the owner.
 */
import { useEffect, useRef, useState, type ChangeEvent, type FocusEvent, type KeyboardEvent as ToucheReact } from 'react';
import { BlocChamp, type PlaceChamp } from './BlocChamp';
import { CalendrierDate } from './CalendrierDate';
import {
  MESSAGE_DATE_OBLIGATOIRE,
  LONGUEUR_DATE,
  aujourdhuiTexte,
  chiffresAvant,
  completerJourMois,
  composerDateTexte,
  isoVersDateTexte,
  masquerDate,
  positionApresChiffres,
  segmentSousCurseur,
  validerDate,
  verifierDateEnSaisie,
  type ResultatDate,
} from '../../app/format/dates';
import { EVENEMENT_FERMER_CALENDRIER, signalerCalendrierOuvert } from './fermetureCalendrier';
import { Icone } from '../widgets/Icone';
import { libelleChamp } from '../../app/format/libelles';

export interface ChampDateProps extends PlaceChamp {
  /** Field key, prefixed with "qa-" in the quick-create dialog. */
  id: string;
  /** Full label of the field. */
  libelle: string;
  valeur: string;
  obligatoire?: boolean;
  erreurExterne?: string | null;
  /** Shows the hint line under the box, as the form's other fields do (not in quick creation). */
  aide?: boolean;
  onChange: (texte: string) => void;
}

const DOUBLE_TOUCHER_MS = 320;

const messageDe = (r: ResultatDate): string | null => (r.valide ? null : (r.erreur ?? null));

function jourMoisAnnee(texte: string): { jour: number; mois: number; annee: number } | null {
  const iso = validerDate(texte).iso;
  if (!iso) return null;
  const [annee, mois, jour] = iso.split('-').map(Number);
  return { jour, mois, annee };
}

export function ChampDate({
  id,
  libelle,
  valeur,
  obligatoire = false,
  erreurExterne = null,
  aide = false,
  onChange,
  ...place
}: ChampDateProps) {
  const [erreur, setErreur] = useState<string | null>(null);
  const [ouvert, setOuvert] = useState(false);
  const [affiche, setAffiche] = useState({ mois: 0, annee: 2000 });
  const racine = useRef<HTMLDivElement>(null);
  const bouton = useRef<HTMLButtonElement>(null);
  const selecteur = useRef<HTMLInputElement>(null);
  const boite = useRef<HTMLInputElement>(null);
  const dernierToucher = useRef(0);
  const dernierNotifie = useRef(valeur);

  const libelles = libelleChamp({ cle: id, libelle, type: 'date', obligatoire });
  const texte = valeur ?? '';

  // A text changed by the owner (form reset, another record) drops the message about the old text.
  useEffect(() => {
    if (valeur !== dernierNotifie.current) setErreur(null);
    dernierNotifie.current = valeur;
  }, [valeur]);

  const notifier = (nouveau: string) => {
    dernierNotifie.current = nouveau;
    onChange(nouveau);
  };

  // While open: Escape, a press outside the widget or the shell's back request close the pop-up.
  useEffect(() => {
    if (!ouvert) return undefined;
    const liberer = signalerCalendrierOuvert();
    const fermer = () => setOuvert(false);
    const touche = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        fermer();
        bouton.current?.focus();
      }
    };
    const pression = (e: MouseEvent) => {
      if (racine.current && !racine.current.contains(e.target as Node)) fermer();
    };
    document.addEventListener('keydown', touche);
    document.addEventListener('mousedown', pression);
    window.addEventListener(EVENEMENT_FERMER_CALENDRIER, fermer);
    return () => {
      liberer();
      document.removeEventListener('keydown', touche);
      document.removeEventListener('mousedown', pression);
      window.removeEventListener(EVENEMENT_FERMER_CALENDRIER, fermer);
    };
  }, [ouvert]);

  const prereglerSelecteur = (iso: string | undefined) => {
    if (iso && selecteur.current) selecteur.current.value = iso;
  };

  // After a pick the focus goes back to the widget, not to the page.
  const fermerVersChamp = () => {
    setOuvert(false);
    bouton.current?.focus();
  };

  const adopter = (nouveau: string) => {
    const r = validerDate(nouveau);
    setErreur(messageDe(r));
    notifier(nouveau);
    prereglerSelecteur(r.iso);
    fermerVersChamp();
  };

  const saisir = (e: ChangeEvent<HTMLInputElement>) => {
    const element = e.target;
    const brut = element.value;
    // The caret stays after the same number of digits, so that correcting the day or the month in
    // the middle of the text does not send the next keystrokes to its end. Writing the masked text
    // into the box here keeps React from rewriting it (and moving the caret) after the change.
    const curseur = element.selectionStart;
    const masque = masquerDate(brut, curseur ?? brut.length);
    if (curseur !== null && masque !== brut && document.activeElement === element) {
      const complete = completerJourMois(brut, curseur);
      const position = positionApresChiffres(masque, chiffresAvant(complete.texte, complete.curseur));
      element.value = masque;
      element.setSelectionRange(position, position);
    }
    notifier(masque);
    setErreur(messageDe(verifierDateEnSaisie(masque, obligatoire)));
  };

  // Backspace just after a slash (or Delete just before one) removes the digit beyond it: the
  // mask would put the slash straight back otherwise.
  const sauterBarre = (e: ToucheReact<HTMLInputElement>) => {
    const el = e.currentTarget;
    const debut = el.selectionStart;
    if (debut === null || debut !== el.selectionEnd) return;
    if (e.key === 'Backspace' && el.value[debut - 1] === '/') el.setSelectionRange(debut - 1, debut - 1);
    else if (e.key === 'Delete' && el.value[debut] === '/') el.setSelectionRange(debut + 1, debut + 1);
  };

  // Typing stops at the length of a date; a paste may be longer (" 2026-11-20T08:00:00Z"): the mask shortens it.
  useEffect(() => {
    const el = boite.current;
    if (!el) return undefined;
    const limiter = (e: InputEvent) => {
      if (!e.inputType.startsWith('insert') || e.inputType === 'insertFromPaste' || e.inputType === 'insertFromDrop') return;
      const choisis = (el.selectionEnd ?? 0) - (el.selectionStart ?? 0);
      if (el.value.length - choisis + (e.data?.length ?? 0) > LONGUEUR_DATE) e.preventDefault();
    };
    el.addEventListener('beforeinput', limiter);
    return () => el.removeEventListener('beforeinput', limiter);
  }, []);

  const quitter = (e: FocusEvent<HTMLInputElement>) => {
    const t = e.currentTarget.value;
    if (t.trim() === '') setErreur(obligatoire ? MESSAGE_DATE_OBLIGATOIRE : null);
    else setErreur(messageDe(validerDate(t)));
  };

  const selectionnerSegment = (element: HTMLInputElement) => {
    const [debut, fin] = segmentSousCurseur(element.selectionStart ?? 0);
    element.setSelectionRange(debut, fin);
  };

  const basculer = () => {
    const r = validerDate(texte);
    prereglerSelecteur(r.iso);
    const date = jourMoisAnnee(texte);
    const maintenant = new Date();
    setAffiche(
      date ? { mois: date.mois - 1, annee: date.annee } : { mois: maintenant.getMonth(), annee: maintenant.getFullYear() },
    );
    setOuvert((o) => !o);
  };

  const systeme = () => {
    const el = selecteur.current;
    if (!el) return;
    try {
      if (typeof el.showPicker === 'function') {
        el.showPicker();
        return;
      }
    } catch {
      // Some platforms refuse the programmatic picker; activating the element is the fallback.
    }
    el.click();
  };

  const erreurAffichee = erreur || erreurExterne || null;
  const idErreur = `erreur-date-${id}`;

  return (
    <BlocChamp {...place} className="zelvar-champ-date">
      <div ref={racine} className="zelvar-date">
        <label htmlFor={`champ-${id}`} title={libelles.tooltip} className="zelvar-champ-label">
          {libelles.label}
          {obligatoire ? ' *' : ''}
        </label>
        <div className="zelvar-date-ancre">
          <div className="zelvar-date-boite">
            <input
              ref={boite}
              id={`champ-${id}`}
              data-testid={`champ-${id}`}
              type="text"
              value={texte}
              placeholder="JJ/MM/AAAA"
              inputMode="numeric"
              autoComplete="off"
              aria-invalid={erreurAffichee !== null}
              aria-describedby={erreurAffichee !== null ? idErreur : undefined}
              onChange={saisir}
              onBlur={quitter}
              onKeyDown={sauterBarre}
              onDoubleClick={(e) => selectionnerSegment(e.currentTarget)}
              onTouchEnd={(e) => {
                const element = e.currentTarget;
                const maintenant = Date.now();
                if (maintenant - dernierToucher.current < DOUBLE_TOUCHER_MS) {
                  setTimeout(() => selectionnerSegment(element), 0);
                }
                dernierToucher.current = maintenant;
              }}
            />
            <button
              ref={bouton}
              type="button"
              className="zelvar-date-bouton"
              data-testid={`calendrier-${id}`}
              title="Choisir dans le calendrier (sélection directe année / décennie)"
              aria-label={`Ouvrir le calendrier pour ${libelle}`}
              aria-haspopup="dialog"
              aria-expanded={ouvert}
              onClick={basculer}
            >
              <Icone nom="calendrier" taille={18} />
            </button>
            <input
              ref={selecteur}
              type="date"
              className="zelvar-date-systeme"
              data-testid={`datepicker-${id}`}
              tabIndex={-1}
              aria-hidden="true"
              onChange={(e) => {
                if (e.target.value !== '') adopter(isoVersDateTexte(e.target.value));
              }}
            />
          </div>
          {ouvert && (
            <CalendrierDate
              id={id}
              libelle={libelle}
              mois={affiche.mois}
              annee={affiche.annee}
              choisie={jourMoisAnnee(texte)}
              onNaviguer={(mois, annee) => setAffiche({ mois, annee })}
              onChoisirJour={(jour) => adopter(composerDateTexte(jour, affiche.mois + 1, affiche.annee))}
              onAujourdhui={() => {
                setErreur(null);
                notifier(aujourdhuiTexte());
                fermerVersChamp();
              }}
              onSysteme={systeme}
              onFermer={fermerVersChamp}
            />
          )}
        </div>
        {aide && <div className="zelvar-champ-aide">{libelles.hint}</div>}
        {erreurAffichee !== null && (
          <div id={idErreur} data-testid={idErreur} className="zelvar-champ-erreur">
            {erreurAffichee}
          </div>
        )}
      </div>
    </BlocChamp>
  );
}

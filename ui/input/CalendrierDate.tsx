/** The calendar pop-up of the date input: navigation row, weekday heads, day grid, foot row. */
import { useEffect, useLayoutEffect, useRef } from 'react';
import {
  ANNEE_CALENDRIER_MAX,
  ANNEE_CALENDRIER_MIN,
  JOURS_SEMAINE,
  NOMS_MOIS,
  decalageLundi,
  joursDansMois,
} from '../../app/format/dates';

export interface CalendrierDateProps {
  id: string;
  libelle: string;
  /** Shown month, 0–11. */
  mois: number;
  annee: number;
  /** The typed date when it is valid, to highlight its day. */
  choisie: { jour: number; mois: number; annee: number } | null;
  onNaviguer: (mois: number, annee: number) => void;
  onChoisirJour: (jour: number) => void;
  onAujourdhui: () => void;
  onSysteme: () => void;
  onFermer: () => void;
}

function anneesProposees(annee: number): number[] {
  const annees: number[] = [];
  for (let a = ANNEE_CALENDRIER_MIN; a <= ANNEE_CALENDRIER_MAX; a++) annees.push(a);
  // A typed year outside the list still shows its month: it is offered at the matching end.
  if (annee < ANNEE_CALENDRIER_MIN) annees.unshift(annee);
  if (annee > ANNEE_CALENDRIER_MAX) annees.push(annee);
  return annees;
}

export function CalendrierDate(props: CalendrierDateProps) {
  const { id, libelle, mois, annee, choisie, onNaviguer } = props;
  const grille = useRef<HTMLDivElement>(null);
  const boite = useRef<HTMLDivElement>(null);
  const nbJours = joursDansMois(mois + 1, annee);
  const vides = decalageLundi(mois + 1, annee);
  const estChoisi = (jour: number) =>
    choisie !== null && choisie.jour === jour && choisie.mois === mois + 1 && choisie.annee === annee;

  // Opened under a field in the right half of a narrow window, the pop-up would run off the right
  // edge: it moves left as far as needed, keeping a 16 px margin from both edges.
  useLayoutEffect(() => {
    const el = boite.current;
    if (!el) return;
    const marge = 16;
    const r = el.getBoundingClientRect();
    const depasse = r.right - (document.documentElement.clientWidth - marge);
    if (depasse > 0) el.style.left = `${-Math.min(depasse, Math.max(0, r.left - marge))}px`;
  }, []);

  // Keyboard users land on the chosen day, else on the 1st, when the pop-up opens.
  useEffect(() => {
    const cible = grille.current?.querySelector<HTMLButtonElement>('[aria-pressed="true"]') ??
      grille.current?.querySelector<HTMLButtonElement>('button');
    cible?.focus();
    // Only on opening: navigating must not steal the focus from the lists.
  }, []);

  return (
    <div
      ref={boite}
      className="zelvar-calendrier"
      role="dialog"
      aria-label={`Calendrier ${libelle}`}
      data-testid={`calendrier-popover-${id}`}
    >
      <div className="zelvar-cal-navigation">
        <button
          type="button"
          title="Reculer de 10 ans"
          data-testid={`cal-decennie-moins-${id}`}
          onClick={() => onNaviguer(mois, Math.max(ANNEE_CALENDRIER_MIN, annee - 10))}
        >
          -10a
        </button>
        <select
          aria-label="Mois"
          data-testid={`cal-mois-${id}`}
          value={mois}
          onChange={(e) => onNaviguer(Number(e.target.value), annee)}
        >
          {NOMS_MOIS.map((nom, i) => (
            <option key={nom} value={i}>
              {nom}
            </option>
          ))}
        </select>
        <select
          aria-label="Année"
          data-testid={`cal-annee-${id}`}
          value={annee}
          onChange={(e) => onNaviguer(mois, Number(e.target.value))}
        >
          {anneesProposees(annee).map((a) => (
            <option key={a} value={a}>
              {a}
            </option>
          ))}
        </select>
        <button
          type="button"
          title="Avancer de 10 ans"
          data-testid={`cal-decennie-plus-${id}`}
          onClick={() => onNaviguer(mois, Math.min(ANNEE_CALENDRIER_MAX, annee + 10))}
        >
          +10a
        </button>
      </div>
      <div className="zelvar-cal-grille" ref={grille}>
        {JOURS_SEMAINE.map((j) => (
          <span key={j} className="zelvar-cal-entete">
            {j}
          </span>
        ))}
        {Array.from({ length: vides }, (_, i) => (
          <span key={`vide-${i}`} className="zelvar-cal-vide" />
        ))}
        {Array.from({ length: nbJours }, (_, i) => i + 1).map((jour) => (
          <button
            key={jour}
            type="button"
            className={`zelvar-cal-jour${estChoisi(jour) ? ' zelvar-cal-jour-choisi' : ''}`}
            aria-pressed={estChoisi(jour)}
            onClick={() => props.onChoisirJour(jour)}
          >
            {jour}
          </button>
        ))}
      </div>
      <div className="zelvar-cal-pied">
        <button type="button" onClick={props.onAujourdhui}>
          Aujourd'hui
        </button>
        <button type="button" title="Sélecteur système" onClick={props.onSysteme}>
          Système
        </button>
        <button type="button" onClick={props.onFermer}>
          Fermer
        </button>
      </div>
    </div>
  );
}

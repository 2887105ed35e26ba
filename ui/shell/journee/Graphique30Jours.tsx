import { useId, useState, type KeyboardEvent } from 'react';
import type { PointJour } from '../../../app/journee';

interface Props {
  points: readonly PointJour[];
  montant: (n: number) => string;
  /** A day chosen (tap on its bar or its row). */
  choisir: (date: string) => void;
  choisi: string | null;
}

const L = 600;
const H = 180;

/** Daily sales as bars and the daily cash balance as a line; the same figures as a table below. */
export function Graphique30Jours({ points, montant, choisir, choisi }: Props) {
  const titre = useId();
  const [tableOuverte, definirTableOuverte] = useState(false);
  // The days are one Tab stop (arrows move between them), and none while the table is hidden:
  // thirty stops would stand between the keyboard and the rest of the screen.
  const [actif, definirActif] = useState(0);
  const deplacer = (e: KeyboardEvent<HTMLButtonElement>, i: number) => {
    const cibles: Record<string, number> = { ArrowDown: i + 1, ArrowUp: i - 1, Home: 0, End: points.length - 1 };
    const n = cibles[e.key];
    if (n === undefined) return;
    e.preventDefault();
    const suivant = Math.max(0, Math.min(points.length - 1, n));
    definirActif(suivant);
    e.currentTarget.closest('tbody')?.querySelectorAll('button')[suivant]?.focus();
  };
  const valeurs = points.flatMap((p) => [p.ventes, p.solde]);
  const haut = Math.max(1, ...valeurs);
  const bas = Math.min(0, ...valeurs);
  const y = (v: number) => H - ((v - bas) / (haut - bas)) * H;
  const pas = L / Math.max(1, points.length);
  const ligne = points.map((p, i) => `${i === 0 ? 'M' : 'L'}${(i + 0.5) * pas},${y(p.solde)}`).join(' ');
  const premier = points[0]?.date ?? '';
  const dernier = points[points.length - 1]?.date ?? '';
  return (
    <figure className="zelvar-card zelvar-graphique" data-testid="graphique-30-jours" aria-labelledby={titre}>
      <figcaption id={titre} className="zelvar-graphique-titre">
        <strong>30 derniers jours</strong>
        <span className="zelvar-graphique-legende">
          <span className="zelvar-legende-ventes" aria-hidden="true" /> Ventes
          <span className="zelvar-legende-solde" aria-hidden="true" /> Solde caisse
        </span>
      </figcaption>
      <div className="zelvar-graphique-cadre">
        {/* The scale's top; with nothing to show the scale is one unit high, which says nothing. */}
        <span className="zelvar-graphique-max">{montant(Math.max(0, ...valeurs) > 0 ? haut : 0)}</span>
        <svg viewBox={`0 0 ${L} ${H}`} preserveAspectRatio="none" className="zelvar-graphique-svg" aria-hidden="true">
          <line x1="0" x2={L} y1={y(0)} y2={y(0)} className="zelvar-graphique-zero" vectorEffect="non-scaling-stroke" />
          {points.map((p, i) => (
            <g key={p.date} onClick={() => choisir(p.date)} className={p.date === choisi ? 'zelvar-jour-choisi' : undefined}>
              <rect x={i * pas} y="0" width={pas} height={H} className="zelvar-graphique-zone" />
              <rect
                x={i * pas + pas * 0.15}
                width={pas * 0.7}
                y={Math.min(y(p.ventes), y(0))}
                height={Math.abs(y(0) - y(p.ventes))}
                className="zelvar-graphique-barre"
              />
            </g>
          ))}
          <path d={ligne} className="zelvar-graphique-ligne" fill="none" vectorEffect="non-scaling-stroke" />
        </svg>
        <span className="zelvar-graphique-axe">
          <span>{premier.slice(0, 5)}</span>
          <span>{dernier.slice(0, 5)}</span>
        </span>
      </div>
      <button type="button" className="zelvar-bouton zelvar-graphique-bascule" aria-expanded={tableOuverte} onClick={() => definirTableOuverte(!tableOuverte)}>
        {tableOuverte ? 'Masquer le tableau des 30 jours' : 'Afficher le tableau des 30 jours'}
      </button>
      <div className={tableOuverte ? 'zelvar-graphique-table' : 'zelvar-graphique-table zelvar-visuellement-cache'}>
        <table data-testid="table-30-jours">
          <caption>Ventes et solde caisse des 30 derniers jours</caption>
          <thead>
            <tr>
              <th scope="col">Jour</th>
              <th scope="col">Ventes</th>
              <th scope="col">Solde caisse</th>
            </tr>
          </thead>
          <tbody>
            {[...points].reverse().map((p, i) => (
              <tr key={p.date}>
                <th scope="row">
                  <button
                    type="button"
                    className="zelvar-lien"
                    tabIndex={tableOuverte && i === actif ? 0 : -1}
                    onKeyDown={(e) => deplacer(e, i)}
                    onFocus={() => definirActif(i)}
                    onClick={() => choisir(p.date)}
                    aria-pressed={p.date === choisi}
                  >
                    {p.date}
                  </button>
                </th>
                <td>{montant(p.ventes)}</td>
                <td>{montant(p.solde)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </figure>
  );
}

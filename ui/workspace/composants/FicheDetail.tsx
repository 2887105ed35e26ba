import { useEffect, useRef, type ReactNode } from 'react';
import { BadgeStatut } from '../../input';
import { estArgentAffichage, formaterMontant, libelleChamp, texteValeur } from '../../../app/format';
import type { ChampModule, Fiche, ModuleEspace } from '../types';
import { estNegatif } from './cellules';

function valeurFiche(fiche: Fiche, champ: ChampModule, devise: string): { texte: string; statut: boolean } {
  const v = fiche[champ.cle];
  if (estArgentAffichage(champ)) return { texte: formaterMontant(v, devise), statut: false };
  if (v === undefined) return { texte: '—', statut: false };
  return { texte: texteValeur(v), statut: champ.type === 'statut' && texteValeur(v) !== '' };
}

/** The record sheet: every field in definition order, and the record's own actions. */
export function FicheDetail({
  module,
  fiche,
  devise,
  peutEcrire,
  peutSupprimer,
  onSupprimer,
  onModifier,
  onPartager,
  actionsDocuments,
}: {
  module: ModuleEspace;
  fiche: Fiche;
  devise: string;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  onSupprimer: () => void;
  onModifier: () => void;
  onPartager: () => void;
  /** The document actions, after "WhatsApp": orientation, preview, print, PDF. */
  actionsDocuments?: ReactNode;
}) {
  // Opened, the sheet takes the keyboard at its title, so that the next Tab reaches its actions.
  const titre = useRef<HTMLHeadingElement>(null);
  useEffect(() => titre.current?.focus({ preventScroll: true }), []);
  const premiere = module.colonnes[0];
  const reference = premiere ? texteValeur(fiche[premiere]) : '';
  const statut = module.champs.find((c) => c.type === 'statut');
  const valeurStatut = statut ? texteValeur(fiche[statut.cle]) : '';
  return (
    <section className="zelvar-card zelvar-fiche" data-testid="fiche-detail">
      <div className="zelvar-fiche-entete">
        <div>
          <h2 ref={titre} tabIndex={-1} className="zelvar-cible-focus">{`Fiche ${module.objetCentral} — ${reference !== '' ? reference : String(fiche.id).slice(0, 8)}`}</h2>
          <small className="zelvar-muet" data-testid="fiche-version">
            Version {String(fiche.version_enregistrement ?? '')}
          </small>
        </div>
        {valeurStatut !== '' && <BadgeStatut statut={valeurStatut} />}
      </div>
      <dl className="zelvar-fiche-grille">
        {module.champs.map((champ) => {
          const { texte, statut: badge } = valeurFiche(fiche, champ, devise);
          const large = champ.type === 'textarea' || texte.length > 26;
          return (
            <div key={champ.cle} className={`zelvar-fiche-case${large ? ' zelvar-pleine' : ''}`} data-testid={`fiche-${champ.cle}`}>
              <dt>{libelleChamp(champ, devise).label}</dt>
              <dd className={estNegatif(champ, fiche[champ.cle]) ? 'zelvar-negatif' : undefined}>{badge ? <BadgeStatut statut={texte} /> : texte}</dd>
            </div>
          );
        })}
      </dl>
      <div className="zelvar-fiche-actions zelvar-non-imprime">
        {peutEcrire && (
          <button type="button" className="zelvar-bouton" onClick={onModifier}>
            Modifier
          </button>
        )}
        <button type="button" className="zelvar-bouton" onClick={onPartager}>
          WhatsApp
        </button>
        {actionsDocuments}
        {/* The destructive action comes after the safe ones, never the first Tab stop. */}
        {peutSupprimer && (
          <button type="button" className="zelvar-bouton zelvar-danger" data-testid="fiche-supprimer" onClick={onSupprimer}>
            Supprimer
          </button>
        )}
      </div>
    </section>
  );
}

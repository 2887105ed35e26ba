import type { ReactNode } from 'react';
import { BORNES_ESPACEMENT, BORNES_HAUTEUR } from '../preferences/affichageFormulaire';
import type { PreferencesShell } from '../preferences/usePreferencesShell';
import { ReglagesTicket } from './ReglagesTicket';

interface Props {
  preferences: PreferencesShell;
  boutonsSauvegarde?: ReactNode;
  generer: () => void;
  effacer: () => void;
}

/** One size setting: a slider by whole pixels, its value and unit in the label. */
function Curseur({ libelle, unite, testId, bornes, valeur, changer }: {
  libelle: string;
  unite: string;
  testId: string;
  bornes: { min: number; max: number };
  valeur: number;
  changer: (valeur: number) => void;
}) {
  return (
    <label className="zelvar-param-curseur">
      <span>
        {libelle} ({valeur} {unite})
      </span>
      <input type="range" data-testid={testId} min={bornes.min} max={bornes.max} step={1} value={valeur}
        onChange={(e) => changer(Number(e.target.value))} />
    </label>
  );
}

/** "Affichage": field height and label gap for every form, receipts, backups and example records. */
export function SectionAffichage({ preferences: p, boutonsSauvegarde, generer, effacer }: Props) {
  const unite = p.telephone ? 'dp' : 'px';
  const { hauteurChampPx, espacementLibellePx } = p.affichage;
  return (
    <section id="rubrique-affichage" className="zelvar-card zelvar-section-parametres">
      <h3>Affichage des formulaires, sauvegardes chiffrées et exemples</h3>
      <div className="zelvar-grille-parametres">
        <Curseur libelle="Hauteur" unite={unite} testId="slider-hauteur-champs" bornes={BORNES_HAUTEUR}
          valeur={hauteurChampPx} changer={(v) => p.definirAffichage({ hauteurChampPx: v })} />
        <Curseur libelle="Écart libellé" unite={unite} testId="slider-espacement-libelle" bornes={BORNES_ESPACEMENT}
          valeur={espacementLibellePx} changer={(v) => p.definirAffichage({ espacementLibellePx: v })} />
      </div>
      <h4>Tickets de caisse</h4>
      <ReglagesTicket />
      <div className="zelvar-apercu-reglages" data-testid="apercu-reglages-form">
        <strong>Aperçu immédiat (mémorisé pour votre compte)</strong>
        <label className="zelvar-champ zelvar-apercu-champ">
          <span>Exemple de libellé</span>
          <input
            type="text"
            readOnly
            value={p.telephone ? 'Saisie 40 dp / 2 dp — compacte et confortable' : 'Saisie confortable 16 px — hauteur et espacement appliqués'}
          />
        </label>
      </div>
      <div className="zelvar-actions-parametres">
        <button type="button" className="zelvar-bouton" data-testid="btn-reset-reglages-form" onClick={p.retablirAffichage}>
          {p.telephone ? 'Rétablir par défaut (40 dp / 2 dp)' : 'Rétablir les valeurs par défaut'}
        </button>
        {boutonsSauvegarde}
        <button type="button" className="zelvar-bouton" data-testid="btn-generer-exemples" onClick={generer}>
          Générer des exemples
        </button>
        <button type="button" className="zelvar-bouton zelvar-danger" data-testid="btn-effacer-exemples" onClick={effacer}>
          Effacer les exemples
        </button>
      </div>
    </section>
  );
}

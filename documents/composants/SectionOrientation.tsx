import { useState } from 'react';
import { motOrientation } from '../geometrie';
import { definirOrientation, lireOrientations, reinitialiserOrientations, type Orientation, type TypeDocument } from '../preferences/orientations';
import { ChoixOrientation } from './ChoixOrientation';
import '../documents.css';

const LIGNES: readonly { type: TypeDocument; libelle: string; message: (o: string) => string }[] = [
  { type: 'fiche', libelle: 'Fiches individuelles', message: (o) => `Orientation des fiches individuelles enregistrée : ${o}.` },
  { type: 'liste', libelle: 'États récapitulatifs & tableaux', message: (o) => `Orientation des états récapitulatifs enregistrée : ${o}.` },
  { type: 'vierge', libelle: 'Fiches vierges terrain (PDF)', message: (o) => `Orientation des fiches vierges enregistrée : ${o}.` },
];

export const MESSAGE_ORIENTATIONS_RETABLIES =
  'Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).';

/** The settings section of remembered orientations; read again each time the settings are entered. */
export function SectionOrientation({ signaler }: { signaler: (message: string) => void }) {
  const [orientations, setOrientations] = useState(lireOrientations);
  const choisir = (type: TypeDocument, o: Orientation, message: (o: string) => string) => {
    setOrientations(definirOrientation(type, o));
    signaler(message(motOrientation(o)));
  };
  return (
    <section className="zelvar-card zelvar-section-parametres" data-testid="bloc-orientation-parametres">
      <h3>Orientation par défaut des impressions et exports PDF</h3>
      <p className="zelvar-muet">
        Choisissez l'orientation mémorisée (Portrait ou Paysage) pour vos impressions directes et fichiers PDF. Vous pouvez aussi la modifier à tout
        moment juste avant d'imprimer ou d'exporter.
      </p>
      {LIGNES.map((l) => (
        <div key={l.type} className="zelvar-ligne-orientation">
          <strong>{l.libelle}</strong>
          <ChoixOrientation prefixe={`param-orientation-${l.type}`} type={l.type} valeur={orientations[l.type]} onChoisir={(o) => choisir(l.type, o, l.message)} />
        </div>
      ))}
      <div className="zelvar-actions-parametres">
        <button
          type="button"
          className="zelvar-bouton"
          data-testid="btn-reset-orientation"
          onClick={() => {
            setOrientations(reinitialiserOrientations());
            signaler(MESSAGE_ORIENTATIONS_RETABLIES);
          }}
        >
          Rétablir les recommandations (Portrait / Paysage)
        </button>
      </div>
    </section>
  );
}

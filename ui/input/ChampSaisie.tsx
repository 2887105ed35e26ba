/**
 * The entry widget of one field, chosen by its type, with its label, hint and error. Forms hand in
 * the value and receive the new one; the widget keeps no value of its own (number boxes keep the
 * typed text only while they have the focus).
 */
import { useRef, useState, type ReactNode } from 'react';
import { BlocChamp, type PlaceChamp } from './BlocChamp';
import { DEVISE_PAR_DEFAUT, type ChampRendu } from '../../app/format/champ';
import { ChampDate } from './ChampDate';
import { estCleTelephone, libelleChamp, type LibelleChamp } from '../../app/format/libelles';
import { afficherNombre, analyserNombre, erreurNombre, formaterMontant, MESSAGE_NOMBRE_TROP_GRAND, nombreTropGrand, positionBrute } from '../../app/format/nombres';
import { texteValeur } from '../../app/format/affichage';

export interface ChampSaisieProps extends PlaceChamp {
  champ: ChampRendu;
  valeur: unknown;
  onChange: (valeur: unknown) => void;
  /** Installation currency label. */
  devise?: string;
  /** Error from the form's validation. */
  erreur?: string | null;
  /** Quick-create dialog: ids prefixed "qa-", no empty list entry, no hints. */
  rapide?: boolean;
  /** Main labels of the referenced records, offered as suggestions. */
  suggestions?: readonly string[];
  /** The "+" of a reference field: create a record of the referenced module (named by its central object) on the spot. */
  creationRapide?: { objetCentral: string; ouvrir: () => void };
}

function Etiquette({ id, libelles, obligatoire, rapide }: {
  id: string;
  libelles: LibelleChamp;
  obligatoire: boolean;
  rapide: boolean;
}) {
  return (
    <label htmlFor={id} title={libelles.tooltip} className="zelvar-champ-label">
      {libelles.label}
      {obligatoire ? ' *' : ''}
      {!rapide && (
        <span className="zelvar-champ-aide-marque" title={libelles.hint} aria-hidden="true">
          ?
        </span>
      )}
    </label>
  );
}

function BoiteNombre({ id, champ, valeur, onChange, onTropGrand, titre, placeholder, invalide }: {
  id: string;
  champ: ChampRendu;
  valeur: unknown;
  onChange: (v: number | string) => void;
  /** A keystroke was refused because the number would be too large (true), or a later one was accepted (false). */
  onTropGrand: (refuse: boolean) => void;
  titre: string;
  placeholder: string;
  invalide: boolean;
}) {
  // The typed text while focused, so that "12," or "-" survive until the next digit.
  const [brouillon, setBrouillon] = useState<string | null>(null);
  const decimales = champ.type === 'decimal';
  const stocke = valeur === undefined || valeur === null ? '' : valeur;
  const brouillonAJour = brouillon !== null && analyserNombre(brouillon, decimales) === stocke;
  const texte = brouillonAJour ? brouillon : afficherNombre(valeur, champ.type, brouillon !== null);
  const clicEnCours = useRef(false);
  /**
   * Shows the raw text at once, keeping the given selection (mapped from the grouped text) or
   * selecting it all, as a formatted number box is expected to: left to the next render, the redraw
   * would drop the selection (Tab, select-all) and the typed digits would be appended.
   */
  const afficherBrut = (el: HTMLInputElement, selection: [number, number] | null) => {
    const groupe = el.value;
    const brut = afficherNombre(valeur, champ.type, true);
    if (groupe !== brut) {
      el.value = brut;
      if (selection) el.setSelectionRange(positionBrute(groupe, selection[0], brut), positionBrute(groupe, selection[1], brut));
      else el.setSelectionRange(0, brut.length);
    }
    setBrouillon(brut);
  };
  return (
    <input
      id={id}
      data-testid={id}
      type="text"
      className={champ.type === 'entier' || champ.type === 'decimal' ? 'zelvar-nombre' : 'zelvar-montant'}
      inputMode={decimales ? 'decimal' : 'numeric'}
      autoComplete="off"
      title={titre}
      placeholder={placeholder}
      aria-invalid={invalide}
      value={texte}
      onPointerDown={(e) => {
        if (e.pointerType === 'mouse' && e.currentTarget.ownerDocument.activeElement !== e.currentTarget) {
          clicEnCours.current = true;
        }
      }}
      onFocus={(e) => {
        const el = e.currentTarget;
        if (!clicEnCours.current) {
          afficherBrut(el, null);
          return;
        }
        // A mouse press: the caret or the dragged selection is placed in the grouped text, and
        // carried over to the raw text once the button is released.
        clicEnCours.current = false;
        el.ownerDocument.addEventListener('mouseup', () => {
          if (el.ownerDocument.activeElement === el) afficherBrut(el, [el.selectionStart ?? 0, el.selectionEnd ?? 0]);
        }, { once: true });
      }}
      onBlur={() => setBrouillon(null)}
      onChange={(e) => {
        // Refused rather than stored changed: the box keeps the last number it could hold.
        if (nombreTropGrand(e.target.value, decimales)) {
          onTropGrand(true);
          return;
        }
        onTropGrand(false);
        setBrouillon(e.target.value);
        onChange(analyserNombre(e.target.value, decimales));
      }}
    />
  );
}

export function ChampSaisie({
  champ,
  valeur,
  onChange,
  devise = DEVISE_PAR_DEFAUT,
  erreur = null,
  rapide = false,
  suggestions = [],
  creationRapide,
  ...place
}: ChampSaisieProps) {
  const cleId = `${rapide ? 'qa-' : ''}${champ.cle}`;
  const obligatoire = champ.obligatoire === true;
  const [tropGrand, setTropGrand] = useState(false);

  if (champ.type === 'date') {
    return (
      <ChampDate
        {...place}
        id={cleId}
        libelle={champ.libelle}
        valeur={texteValeur(valeur)}
        obligatoire={obligatoire}
        erreurExterne={erreur}
        aide={!rapide}
        onChange={onChange}
      />
    );
  }

  const libelles = libelleChamp(champ, devise);
  const id = `champ-${cleId}`;
  // A number box holding text that spells no number says so at once, as the save will.
  const message = tropGrand ? MESSAGE_NOMBRE_TROP_GRAND : (erreurNombre(champ, valeur) ?? erreur);
  const invalide = Boolean(message);
  const commun = {
    id,
    'data-testid': id,
    title: libelles.hint,
    placeholder: libelles.placeholder,
    'aria-invalid': invalide,
  };
  const texte = texteValeur(valeur);
  let boite: ReactNode;

  switch (champ.type) {
    case 'textarea':
      boite = <textarea {...commun} value={texte} onChange={(e) => onChange(e.target.value)} />;
      break;
    case 'select':
    case 'statut':
      boite = (
        <select id={id} data-testid={id} title={libelles.hint} aria-invalid={invalide} value={texte}
          onChange={(e) => onChange(e.target.value)}>
          {!rapide && <option value="">Sélectionner...</option>}
          {/* A stored value that is no longer an option stays visible rather than being silently replaced. */}
          {texte !== '' && !(champ.options ?? []).includes(texte) && <option value={texte}>{texte}</option>}
          {(champ.options ?? []).map((o) => (
            <option key={o} value={o}>{o}</option>
          ))}
        </select>
      );
      break;
    case 'montant':
    case 'entier':
    case 'decimal':
      boite = (
        <BoiteNombre id={id} champ={champ} valeur={valeur} onChange={onChange} onTropGrand={setTropGrand} titre={libelles.hint}
          placeholder={libelles.placeholder} invalide={invalide} />
      );
      break;
    case 'calcule':
      boite = (
        <input {...commun} placeholder={undefined} type="text" readOnly className="zelvar-calcule"
          value={typeof valeur === 'number' && Number.isFinite(valeur) ? formaterMontant(valeur, devise) : texte} />
      );
      break;
    case 'reference':
      boite = (
        <div className="zelvar-reference">
          <input {...commun} type="text" autoComplete="off" list={`suggestions-${cleId}`} value={texte}
            onChange={(e) => onChange(e.target.value)} />
          <datalist id={`suggestions-${cleId}`}>
            {suggestions.map((s) => (
              <option key={s} value={s} />
            ))}
          </datalist>
          {creationRapide && (
            <button type="button" className="zelvar-reference-plus" data-testid={`creation-rapide-${cleId}`}
              title={`Créer rapidement : ${creationRapide.objetCentral}`}
              aria-label={`Créer rapidement : ${creationRapide.objetCentral}`}
              onClick={creationRapide.ouvrir}>
              +
            </button>
          )}
        </div>
      );
      break;
    default: {
      const telephone = champ.type === 'texte' && estCleTelephone(champ.cle);
      boite = (
        <input {...commun} type={telephone ? 'tel' : 'text'} inputMode={telephone ? 'tel' : undefined}
          value={texte} onChange={(e) => onChange(e.target.value)} />
      );
    }
  }

  return (
    <BlocChamp {...place} className={`zelvar-champ-${champ.type}`}>
      <Etiquette id={id} libelles={libelles} obligatoire={obligatoire} rapide={rapide} />
      {boite}
      {!rapide && <div className="zelvar-champ-aide">{libelles.hint}</div>}
      {message ? <div className="zelvar-champ-erreur" data-testid={`erreur-${cleId}`}>{message}</div> : null}
    </BlocChamp>
  );
}

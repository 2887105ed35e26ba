import './lignes.css';
import { useEffect, useMemo, useRef, type FormEvent, type KeyboardEvent } from 'react';
import { nombre } from '../../../app/definitions';
import { champsPartages, designationReference } from '../../../app/lignes';
import { colonnesEtroites, dispositionFormulaire, formaterMontant } from '../../../app/format';
import { ChampSaisie } from '../../input';
import { libellesProposes } from '../formulaire/regles';
import type { ChampModule, Fiche } from '../types';
import type { SaisieLignesEtat } from './useSaisieLignes';

/** "Enregistrer — {objetCentral} (plusieurs articles)": the shared fields, a table of lines, one payment. */
export function SaisieLignes({ etat, devise }: { etat: SaisieLignesEtat; devise: string }) {
  const module = etat.module!;
  const saisie = etat.saisie!;
  const def = module.lignes;
  const edition = saisie.originales.length > 0;
  const partages = useMemo(() => {
    const cles = champsPartages(module, def);
    return module.champs.filter((c) => cles.includes(c.cle));
  }, [module, def]);
  const champsLigne = useMemo(
    () => def.champs.map((cle) => module.champs.find((c) => c.cle === cle)).filter((c): c is ChampModule => c !== undefined),
    [module, def],
  );
  const champPaye = module.champs.find((c) => c.cle === def.paye)!;
  const champReste = module.champs.find((c) => c.cle === def.reste);
  const disposition = useMemo(() => dispositionFormulaire(partages), [partages]);
  const etroites = useMemo(() => colonnesEtroites(partages, devise), [partages, devise]);
  const suggestions = useMemo(() => (etat.refModule ? libellesProposes(etat.refModule.table, etat.suggestions) : []), [etat.refModule, etat.suggestions]);

  // Opened, the form takes the keyboard at its title; a line added from the keyboard takes it at its first field.
  const titre = useRef<HTMLHeadingElement>(null);
  useEffect(() => titre.current?.focus({ preventScroll: true }), []);
  const focaliserLigne = useRef<number | null>(null);
  useEffect(() => {
    const n = focaliserLigne.current;
    if (n === null) return;
    focaliserLigne.current = null;
    document.getElementById(`champ-ligne-${n}-${def.champs[0]}`)?.focus();
  }, [saisie.lignes.length, def.champs]);

  const soumettre = (e: FormEvent) => {
    e.preventDefault();
    if (!etat.enCours) void etat.enregistrer();
  };
  // Enter in a line's quantity adds the next line rather than saving; Enter in a line's article
  // field is a scanner's (its code lands on that line, or adds one to the line already holding it).
  const clavier = (e: KeyboardEvent<HTMLFormElement>) => {
    if (e.key !== 'Enter') return;
    const cible = e.target as HTMLInputElement;
    const m = /^champ-ligne-(\d+)-(.+)$/.exec(cible.id);
    if (!m || (m[2] !== def.quantite && m[2] !== def.reference)) return;
    e.preventDefault();
    if (m[2] === def.reference) {
      const n = Number(m[1]);
      // The article landed on this line: the next scan goes to a new line. It was already on
      // another line (one more there): this line, emptied, waits for the next scan.
      if (etat.scanner(cible.value, n) === n) {
        focaliserLigne.current = saisie.lignes.length + 1;
        etat.ajouter();
      }
      return;
    }
    focaliserLigne.current = saisie.lignes.length + 1;
    etat.ajouter();
  };
  const scan = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key !== 'Enter') return;
    e.preventDefault();
    e.stopPropagation();
    const champ = e.currentTarget;
    if (etat.scanner(champ.value) !== undefined) champ.value = '';
  };

  const fiches: Fiche[] = saisie.lignes.map((l) => ({ ...l.valeurs }));
  const reste = Math.max(0, etat.total - nombre(saisie.paye));

  return (
    <form className="zelvar-card zelvar-formulaire zelvar-saisie-lignes" data-testid="formulaire-lignes" onSubmit={soumettre} onKeyDown={clavier} noValidate>
      <div className="zelvar-formulaire-entete">
        <h2 ref={titre} tabIndex={-1} className="zelvar-cible-focus">
          {`${edition ? 'Modifier' : 'Enregistrer'} — ${module.objetCentral} (plusieurs articles)`}
        </h2>
      </div>
      <div className="zelvar-formulaire-champs">
        {partages.map((champ) => {
          const place = disposition[champ.cle];
          return (
            <ChampSaisie
              key={champ.cle}
              champ={champ}
              valeur={saisie.partages[champ.cle]}
              onChange={(v) => etat.changerPartage(champ.cle, v)}
              devise={devise}
              erreur={etat.erreurs[champ.cle] ?? null}
              ratioPct={place?.pourcentage ?? 25}
              profilLargeur={place?.profil ?? 'modere'}
              ligneIndex={place?.ligneIndex ?? 0}
              mobCol={etroites[champ.cle] ?? 'full'}
            />
          );
        })}
      </div>

      <h3 className="zelvar-lignes-titre">Articles</h3>
      <label className="zelvar-champ zelvar-champ-scan">
        <span>Scanner un code article</span>
        <input type="text" id="champ-scan" data-testid="champ-scan" autoComplete="off" inputMode="text" placeholder="Code-barres ou code article, puis Entrée" onKeyDown={scan} />
      </label>
      <ol className="zelvar-lignes">
        {saisie.lignes.map((ligne, i) => {
          const n = i + 1;
          const total = nombre(ligne.valeurs[def.quantite]) * nombre(ligne.valeurs[def.prix]);
          const valeurRef = ligne.valeurs[def.reference];
          const designation = designationReference(valeurRef, etat.suggestions, etat.refModule?.champs[0]?.cle ?? '');
          const alerte = etat.alertes[i];
          return (
            <li key={ligne.cle} className="zelvar-ligne-saisie" data-testid={`ligne-${n}`} aria-label={`Ligne ${n}`}>
              <span className="zelvar-ligne-numero" aria-hidden="true">{n}</span>
              <div className="zelvar-ligne-champs">
                {champsLigne.map((champ) => (
                  <ChampSaisie
                    key={champ.cle}
                    champ={{ ...champ, cle: `ligne-${n}-${champ.cle}` }}
                    valeur={ligne.valeurs[champ.cle]}
                    onChange={(v) => etat.changerLigne(n, champ.cle, v)}
                    devise={devise}
                    erreur={etat.erreurs[`ligne-${n}-${champ.cle}`] ?? null}
                    suggestions={champ.cle === def.reference ? suggestions : undefined}
                    ratioPct={champ.cle === def.reference ? 50 : 25}
                    mobCol={champ.cle === def.reference ? 'full' : 'half'}
                  />
                ))}
              </div>
              <div className="zelvar-ligne-pied">
                <span className="zelvar-ligne-montant" data-testid={`montant-ligne-${n}`}>{formaterMontant(total, devise)}</span>
                <button
                  type="button"
                  className="zelvar-bouton zelvar-petit"
                  data-testid={`retirer-ligne-${n}`}
                  aria-label={`Retirer la ligne ${n}`}
                  onClick={() => etat.retirer(n)}
                >
                  Retirer
                </button>
              </div>
              {designation !== '' && designation !== String(valeurRef ?? '').trim() && (
                <div className="zelvar-ligne-note" data-testid={`designation-ligne-${n}`}>{designation}</div>
              )}
              {alerte && (
                <div className={`zelvar-ligne-note${alerte.startsWith('Stock insuffisant') ? ' zelvar-ligne-alerte' : ''}`} role="status" data-testid={`alerte-ligne-${n}`}>
                  {alerte}
                </div>
              )}
            </li>
          );
        })}
      </ol>
      <button type="button" className="zelvar-bouton" data-testid="ajouter-ligne" onClick={etat.ajouter}>
        + Ajouter une ligne
      </button>

      <div className="zelvar-lignes-totaux">
        <div className="zelvar-lignes-total">
          <span>Total</span>
          <output data-testid="total-lignes">{formaterMontant(etat.total, devise)}</output>
        </div>
        <div className="zelvar-formulaire-champs">
          <ChampSaisie
            champ={champPaye}
            valeur={saisie.paye}
            onChange={etat.changerPaye}
            devise={devise}
            erreur={etat.erreurs[def.paye] ?? null}
            ratioPct={50}
            mobCol="full"
          />
        </div>
        {champReste && (
          <div className="zelvar-lignes-total zelvar-muet-fort">
            <span>{champReste.libelle}</span>
            <output data-testid="reste-lignes">{formaterMontant(reste, devise)}</output>
          </div>
        )}
      </div>

      <div className="zelvar-formulaire-actions">
        <button type="button" className="zelvar-bouton" onClick={() => etat.fermer()}>
          Annuler
        </button>
        <button type="button" className="zelvar-bouton" data-testid="btn-exporter-document" onClick={() => void etat.exporterSaisie()}>
          Exporter le document
        </button>
        <button type="submit" className="zelvar-bouton zelvar-primaire" data-testid="btn-enregistrer-lignes" disabled={etat.enCours}>
          {edition ? 'Mettre à jour' : 'Enregistrer'}
        </button>
      </div>
      {/* Hidden from the eye, read by assistive technology: the line count changes as lines come and go. */}
      <span className="zelvar-visuellement-cache" aria-live="polite">{`${fiches.length} ligne${fiches.length > 1 ? 's' : ''}`}</span>
    </form>
  );
}

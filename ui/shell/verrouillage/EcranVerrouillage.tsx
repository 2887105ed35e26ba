import { type FormEvent, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { champCompte, RAISON_PAR_DEFAUT } from '../../../app/accounts';
import { APPLICATION } from '../../../app/definitions';
import { ajusterTexte } from '../../widgets/ajusterTexte';
import { Icone } from '../../widgets/Icone';
import { LogoApplication } from '../../widgets/LogoApplication';
import { ChampPin } from '../installation/ChampPin';
import type { SessionShell } from '../session/contexteSession';
import { texteEtatPin } from './etatPin';
import '../../widgets/ecrans-session.css';

type Proprietes = Pick<SessionShell, 'compte' | 'comptes' | 'raison' | 'connecter'>;

/** The PIN lock screen of the owner's installation. */
export function EcranVerrouillage({ compte, comptes, raison, connecter }: Proprietes) {
  // Accounts are re-read after locking: the field follows, the typed identifier stays.
  const champ = useMemo(() => champCompte(comptes, compte), [comptes, compte]);
  const [identifiant, definirIdentifiant] = useState(champ.valeurInitiale);
  const [pin, definirPin] = useState('');
  const [erreur, definirErreur] = useState('');
  const [verification, definirVerification] = useState(false);
  const enCours = useRef(false);
  const champPin = useRef<HTMLInputElement>(null);
  const titre = useRef<HTMLSpanElement>(null);

  // The PIN is what the user has to type: the cursor waits in its field.
  useEffect(() => champPin.current?.focus({ preventScroll: true }), []);

  useLayoutEffect(() => {
    const ajuster = () => titre.current && ajusterTexte(titre.current, 14, 20);
    ajuster();
    window.addEventListener('resize', ajuster);
    return () => window.removeEventListener('resize', ajuster);
  }, []);

  async function soumettre(e: FormEvent) {
    e.preventDefault();
    // The digest takes a while: a second press while it runs must not start another one.
    if (enCours.current) return;
    enCours.current = true;
    definirVerification(true);
    try {
      const resultat = await connecter(identifiant, pin);
      if (!resultat.ok) {
        definirErreur(resultat.message);
        if (resultat.viderPin) {
          definirPin('');
          champPin.current?.focus();
        }
      }
    } catch (err) {
      definirErreur(`Vérification impossible : ${err instanceof Error ? err.message : String(err)}`);
    } finally {
      enCours.current = false;
      definirVerification(false);
    }
  }

  const saisirIdentifiant = (valeur: string) => {
    definirIdentifiant(valeur);
    definirErreur('');
  };
  const saisirPin = (valeur: string) => {
    definirPin(valeur);
    definirErreur('');
  };

  return (
    <main className="zelvar-session-centre">
      <form className="zelvar-card zelvar-carte-connexion" data-testid="ecran-connexion" onSubmit={soumettre} noValidate>
        <div className="zelvar-connexion-tete">
          <LogoApplication taille={50} />
          <span ref={titre} className="zelvar-connexion-titre">
            {APPLICATION.nom}
          </span>
        </div>
        <p className="zelvar-session-discret" data-testid="raison-verrouillage">
          {raison || RAISON_PAR_DEFAUT}
        </p>
        <label className="zelvar-session-champ">
          <span>Compte *</span>
          {champ.liste ? (
            <select
              data-testid="login-identifiant"
              value={identifiant}
              onChange={(e) => saisirIdentifiant(e.target.value)}
            >
              {champ.liste.map((c) => (
                <option key={c.id} value={c.identifiant}>
                  {`${c.nom_complet} (${c.identifiant})`}
                </option>
              ))}
            </select>
          ) : (
            <input
              type="text"
              data-testid="login-identifiant"
              autoComplete="username"
              value={identifiant}
              onChange={(e) => saisirIdentifiant(e.target.value)}
            />
          )}
        </label>
        <label className="zelvar-session-champ">
          <span>Code PIN (6 chiffres) *</span>
          <ChampPin
            ref={champPin}
            id="connexion-pin"
            testId="login-pin"
            placeholder="••••••"
            valeur={pin}
            surChangement={saisirPin}
          />
        </label>
        <div className="zelvar-points-pin" aria-hidden="true">
          {Array.from({ length: 6 }, (_, i) => (
            <span key={i} className={i < pin.length ? 'zelvar-point-pin rempli' : 'zelvar-point-pin'} />
          ))}
        </div>
        <p className="zelvar-etat-pin" data-testid="etat-pin" aria-live="polite">
          {texteEtatPin(pin.length, verification)}
        </p>
        <p className="zelvar-session-erreur" data-testid="erreur-connexion" role="alert">
          {erreur}
        </p>
        <button type="submit" className="zelvar-bouton zelvar-primaire zelvar-pleine-largeur" data-testid="bouton-deverrouiller" disabled={verification}>
          <Icone nom="cadenas" />
          <span>{verification ? 'Vérification...' : "Déverrouiller l'application"}</span>
        </button>
      </form>
    </main>
  );
}

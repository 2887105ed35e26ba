import { type FormEvent, useEffect, useRef, useState } from 'react';
import {
  type BrouillonInstallation,
  construireProfilInstallation,
  ecrireBrouillon,
  lireBrouillon,
  verifierSaisieInstallation,
} from '../../../app/accounts';
import { APPLICATION } from '../../../app/definitions';
import { choixPays } from '../../../app/format';
import { OptionsPays } from '../../input';
import type { SessionShell } from '../session/contexteSession';
import { ChampPin } from './ChampPin';
import '../../widgets/ecrans-session.css';

/** The first-run set-up: two steps of one form, its draft kept across restarts (never the PIN). */
export function EcranInstallation({ installer }: { installer: SessionShell['installer'] }) {
  const [brouillon, definirBrouillon] = useState<BrouillonInstallation>(lireBrouillon);
  const [pin, definirPin] = useState('');
  const [erreur, definirErreur] = useState('');
  const [enCours, definirEnCours] = useState(false);
  const enCoursRef = useRef(false);

  useEffect(() => ecrireBrouillon(brouillon), [brouillon]);

  const changer = <K extends keyof BrouillonInstallation>(cle: K, valeur: BrouillonInstallation[K]) =>
    definirBrouillon((b) => ({ ...b, [cle]: valeur }));
  // A message about one step's entries is not left standing over the other step's.
  const allerEtape = (etape: 1 | 2) => {
    definirErreur('');
    changer('etape', etape);
  };

  async function soumettre(e: FormEvent) {
    e.preventDefault();
    if (enCoursRef.current) return;
    const refus = verifierSaisieInstallation(brouillon.identifiant, pin);
    if (refus) {
      definirErreur(refus);
      return;
    }
    definirErreur('');
    enCoursRef.current = true;
    definirEnCours(true);
    try {
      const profil = construireProfilInstallation(brouillon, choixPays(brouillon.paysCode));
      await installer({ identifiant: brouillon.identifiant, pin, profil });
    } catch (err) {
      definirErreur(`Création impossible : ${err instanceof Error ? err.message : String(err)}`);
      enCoursRef.current = false;
      definirEnCours(false);
    }
  }

  return (
    <main className="zelvar-session-centre">
      <form className="zelvar-card zelvar-carte-installation" onSubmit={soumettre} noValidate>
        <h2 className="zelvar-carte-titre">{APPLICATION.nom}</h2>
        <p className="zelvar-session-discret">Initialisation de l'appareil maître</p>
        {brouillon.etape === 1 ? (
          <>
            <ChampTexte libelle="Identifiant du Propriétaire *" testId="champ-identifiant" autoComplete="username" valeur={brouillon.identifiant} surChangement={(v) => changer('identifiant', v)} />
            <label className="zelvar-session-champ">
              <span>Code PIN personnel (6 chiffres) *</span>
              <ChampPin id="installation-pin" testId="champ-pin" valeur={pin} surChangement={definirPin} />
            </label>
            <label className="zelvar-session-champ">
              <span>Pays et devise (CFA / RDC hors ligne) *</span>
              <select
                data-testid="champ-pays"
                value={brouillon.paysCode}
                onChange={(e) => changer('paysCode', e.target.value)}
              >
                <OptionsPays />
              </select>
            </label>
          </>
        ) : (
          <>
            <div className="zelvar-session-ligne">
              <ChampTexte libelle="Nom de votre structure" testId="champ-nom-structure" largeur="65%" valeur={brouillon.nomOrganisme} surChangement={(v) => changer('nomOrganisme', v)} />
              <ChampTexte libelle="Ville de signature" testId="champ-ville-signature" largeur="35%" valeur={brouillon.villeSignature} surChangement={(v) => changer('villeSignature', v)} />
            </div>
            <div className="zelvar-session-ligne">
              <ChampTexte libelle="Nom complet du signataire" testId="champ-signataire-nom" largeur="60%" valeur={brouillon.signataireNom} surChangement={(v) => changer('signataireNom', v)} />
              <ChampTexte libelle="Fonction du signataire" testId="champ-signataire-fonction" largeur="40%" valeur={brouillon.signataireFonction} surChangement={(v) => changer('signataireFonction', v)} />
            </div>
          </>
        )}
        <p className="zelvar-session-erreur" data-testid="erreur-installation" role="alert">
          {erreur}
        </p>
        <div className="zelvar-session-boutons">
          {brouillon.etape === 1 ? (
            <button type="button" className="zelvar-bouton" data-testid="bouton-etape-structure" onClick={() => allerEtape(2)}>
              Configurer ma structure
            </button>
          ) : (
            <button type="button" className="zelvar-bouton" data-testid="bouton-etape-precedente" onClick={() => allerEtape(1)}>
              Précédent
            </button>
          )}
          <button type="submit" className="zelvar-bouton zelvar-primaire" data-testid="bouton-creer-proprietaire" disabled={enCours}>
            Créer le compte et démarrer
          </button>
        </div>
      </form>
    </main>
  );
}

/** One labelled line of text of the set-up form. */
function ChampTexte(props: {
  libelle: string;
  testId: string;
  valeur: string;
  surChangement: (valeur: string) => void;
  largeur?: string;
  autoComplete?: string;
}) {
  return (
    <label className="zelvar-session-champ" style={props.largeur ? { flexBasis: props.largeur } : undefined}>
      <span>{props.libelle}</span>
      <input
        type="text"
        data-testid={props.testId}
        autoComplete={props.autoComplete}
        value={props.valeur}
        onChange={(e) => props.surChangement(e.target.value)}
      />
    </label>
  );
}

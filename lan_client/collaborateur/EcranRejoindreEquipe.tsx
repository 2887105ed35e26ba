import { type FormEvent, type ReactNode, useEffect, useRef, useState } from 'react';
import { APPLICATION } from '../../app/definitions/identite';
import { EDITEUR } from '../../app/definitions/editeur';
import { Icone } from '../../ui/widgets/Icone';
import { LogoApplication } from '../../ui/widgets/LogoApplication';
import type { ClientCollaborateur } from './client';
import { connecter, infoInvitation, validerCode, type CompteInvite } from './connexion';
import type { ResultatDetection } from './detection';
import { chiffresSeuls } from './saisie';
// The session screens' card, fields and messages: the join screen shows before the shell brings them.
import '../../ui/widgets/ecrans-session.css';
import './collaborateur.css';

type Onglet = 'code' | 'connexion';

const COMPTE_VIDE: CompteInvite = { identifiant: '', nom: '', sel: '', aMotDePasse: true, premierAcces: false };

function Champ(p: { libelle: string; testId: string; valeur: string; surChangement: (v: string) => void; type?: 'text' | 'password'; chiffres?: boolean; placeholder?: string; lectureSeule?: boolean; autoComplete?: string }) {
  return (
    <label className="zelvar-session-champ">
      <span>{p.libelle}</span>
      <input
        data-testid={p.testId}
        type={p.type ?? 'text'}
        inputMode={p.chiffres ? 'numeric' : undefined}
        autoComplete={p.autoComplete ?? 'off'}
        placeholder={p.placeholder}
        readOnly={p.lectureSeule}
        value={p.valeur}
        onChange={(e) => p.surChangement(p.chiffres ? chiffresSeuls(e.target.value) : e.target.value)}
      />
    </label>
  );
}

/**
 * The join and sign-in screen of a collaborator's page. `surConnexionProchaine` runs once the
 * sign-in form shows: the moment to fetch what the signed-in page needs, while credentials are typed.
 */
export function EcranRejoindreEquipe({
  client,
  detection,
  surConnexionProchaine,
}: {
  client: ClientCollaborateur;
  detection: ResultatDetection;
  surConnexionProchaine?: () => void;
}) {
  const [onglet, definirOnglet] = useState<Onglet>('code');
  const [code, definirCode] = useState(() => chiffresSeuls(detection.inviteParam));
  const [info, definirInfo] = useState('');
  const [erreur, definirErreur] = useState('');
  const [occupe, definirOccupe] = useState(false);
  const enCours = useRef(false);
  const [compte, definirCompte] = useState<CompteInvite>(COMPTE_VIDE);
  /** The salt known for the identifier, and whether it came with an accepted code. */
  const [sel, definirSel] = useState<{ valeur: string; parCode: boolean } | null>(null);
  const [codeAccepte, definirCodeAccepte] = useState('');
  const [mdp, definirMdp] = useState('');
  const [pin, definirPin] = useState('');
  const [nouveauMdp, definirNouveauMdp] = useState('');
  const [confirmationMdp, definirConfirmationMdp] = useState('');
  const [nouveauPin, definirNouveauPin] = useState('');
  const [confirmationPin, definirConfirmationPin] = useState('');
  /** An accepted code swaps the form: the keyboard goes on at its first field to fill. */
  const formulaireConnexion = useRef<HTMLFormElement>(null);
  const [suiteAuCode, definirSuiteAuCode] = useState(0);
  useEffect(() => {
    if (suiteAuCode > 0) formulaireConnexion.current?.querySelector<HTMLInputElement>('input:not([readonly])')?.focus();
  }, [suiteAuCode]);

  const ongletConnexion = onglet === 'connexion';
  useEffect(() => {
    if (ongletConnexion) surConnexionProchaine?.();
  }, [ongletConnexion, surConnexionProchaine]);

  const changerOnglet = (cible: Onglet) => {
    if (cible === 'connexion' && onglet !== 'connexion') {
      definirSel(null);
      definirCodeAccepte('');
      definirCompte((c) => ({ ...c, premierAcces: false, aMotDePasse: true }));
    }
    definirErreur('');
    definirOnglet(cible);
  };

  // A press while a request or a digest runs must not start another one.
  async function occuper(action: () => Promise<void>) {
    if (enCours.current) return;
    enCours.current = true;
    definirOccupe(true);
    definirErreur('');
    try {
      await action();
    } finally {
      enCours.current = false;
      definirOccupe(false);
    }
  }

  const soumettreCode = (e: FormEvent) => {
    e.preventDefault();
    void occuper(async () => {
      const r = await validerCode(client.transport, code, navigator.userAgent);
      if ('erreur' in r) return definirErreur(r.erreur);
      definirCompte(r.compte);
      definirSel({ valeur: r.compte.sel, parCode: true });
      definirCodeAccepte(code);
      definirInfo(infoInvitation(r.compte));
      definirOnglet('connexion');
      definirSuiteAuCode((n) => n + 1);
    });
  };

  const soumettreConnexion = (e: FormEvent) => {
    e.preventDefault();
    void occuper(async () => {
      const issue = await connecter(client.transport, {
        identifiant: compte.identifiant,
        sel: sel?.valeur ?? null,
        codeAccepte,
        userAgent: navigator.userAgent,
        pin,
        motDePasse: mdp,
        aMotDePasse: compte.aMotDePasse,
        premierAcces: compte.premierAcces,
        nouveauMotDePasse: nouveauMdp,
        confirmationMotDePasse: confirmationMdp,
        nouveauPin,
        confirmationPin,
      });
      if (issue.etape === 'refus') {
        const appris = issue.compte;
        if (appris?.sel) {
          definirSel({ valeur: appris.sel, parCode: false });
          definirCompte((c) => ({ ...c, ...appris }));
        }
        return definirErreur(issue.erreur);
      }
      await client.ouvrirSession(issue.jeton, issue.compte, issue.structure);
    });
  };

  const saisirIdentifiant = (valeur: string) => {
    definirCompte((c) => ({ ...c, identifiant: valeur }));
    if (sel && !sel.parCode) definirSel(null);
    definirErreur('');
  };
  const effacerErreur = <T,>(definir: (v: T) => void) => (v: T) => {
    definir(v);
    definirErreur('');
  };

  const titre = onglet === 'code' ? "Rejoindre l'équipe" : 'Connexion collaborateur';
  const ligneErreur = [client.message, erreur].filter(Boolean).join(' ');
  const premier = compte.premierAcces;
  let formulaire: ReactNode;
  if (onglet === 'code') {
    formulaire = (
      <form data-testid="form-rejoindre-code" className="zelvar-rejoindre-form" onSubmit={soumettreCode} noValidate>
        <p className="zelvar-session-discret">
          Saisissez le code d'invitation à 6 chiffres (valable 15 minutes) communiqué par le Propriétaire de l'appareil maître.
        </p>
        <Champ libelle="Code d'invitation à 6 chiffres *" testId="wifi-input-code" chiffres placeholder="000000" valeur={code} surChangement={effacerErreur(definirCode)} />
        <button type="submit" className="zelvar-bouton zelvar-primaire zelvar-pleine-largeur" data-testid="btn-verifier-invitation-wifi" disabled={occupe}>
          {occupe ? 'Vérification en cours...' : "Valider le code d'invitation"}
        </button>
      </form>
    );
  } else {
    formulaire = (
      <form ref={formulaireConnexion} data-testid="form-connexion-collaborateur" className="zelvar-rejoindre-form" onSubmit={soumettreConnexion} noValidate>
        {compte.nom && <p className="zelvar-session-discret">Collaborateur : {compte.nom}</p>}
        <Champ libelle="Identifiant collaborateur *" testId="wifi-login-identifiant" autoComplete="username" valeur={compte.identifiant}
          lectureSeule={codeAccepte !== ''} surChangement={saisirIdentifiant} />
        {compte.aMotDePasse && (
          <Champ libelle={premier ? 'Mot de passe initial (remis par le Propriétaire) *' : 'Mot de passe personnel *'} testId="wifi-login-mdp"
            type="password" autoComplete="current-password" valeur={mdp} surChangement={effacerErreur(definirMdp)} />
        )}
        <Champ libelle={premier ? 'Code PIN initial à 6 chiffres *' : 'Code PIN personnel à 6 chiffres *'} testId="wifi-login-pin"
          type="password" chiffres placeholder="••••••" valeur={pin} surChangement={effacerErreur(definirPin)} />
        {premier && (
          <fieldset className="zelvar-premier-acces" data-testid="bloc-personnalisation-premier-acces">
            <legend>Premier accès — Personnalisation obligatoire</legend>
            <Champ libelle="Nouveau mot de passe personnel (6+ car.) *" testId="wifi-new-mdp" type="password" autoComplete="new-password"
              valeur={nouveauMdp} surChangement={effacerErreur(definirNouveauMdp)} />
            <Champ libelle="Confirmer le nouveau mot de passe *" testId="wifi-new-mdp-confirm" type="password" autoComplete="new-password"
              valeur={confirmationMdp} surChangement={effacerErreur(definirConfirmationMdp)} />
            <Champ libelle="Nouveau PIN (6 chiffres) *" testId="wifi-new-pin" type="password" chiffres valeur={nouveauPin}
              surChangement={effacerErreur(definirNouveauPin)} />
            <Champ libelle="Confirmer le nouveau PIN *" testId="wifi-new-pin-confirm" type="password" chiffres valeur={confirmationPin}
              surChangement={effacerErreur(definirConfirmationPin)} />
          </fieldset>
        )}
        <button type="submit" className="zelvar-bouton zelvar-primaire zelvar-pleine-largeur" data-testid="btn-connexion-collaborateur-wifi" disabled={occupe}>
          <Icone nom="cadenas" />
          <span>
            {occupe ? 'Authentification sécurisée...' : premier ? 'Enregistrer mes accès et ouvrir l\'application' : "Se connecter à l'équipe"}
          </span>
        </button>
      </form>
    );
  }

  return (
    <main className="zelvar-rejoindre-centre">
      <section className="zelvar-card zelvar-carte-rejoindre" data-testid="ecran-rejoindre-equipe">
        <div className="zelvar-rejoindre-logos">
          <LogoApplication taille={48} />
          <span className="zelvar-rejoindre-editeur">
            <img src={EDITEUR.logo.chemin} alt="Logo officiel ZELVAR" height={32} />
          </span>
        </div>
        <h2 className="zelvar-carte-titre">{titre}</h2>
        <p className="zelvar-session-discret">
          {APPLICATION.nom} · {detection.structure_nom || "Réseau Wi-Fi local de l'équipe"}
        </p>
        <div className="zelvar-rejoindre-onglets" role="tablist">
          <button type="button" role="tab" aria-selected={onglet === 'code'} data-testid="onglet-rejoindre-invite"
            className={`zelvar-bouton${onglet === 'code' ? ' zelvar-primaire' : ''}`} onClick={() => changerOnglet('code')}>
            <Icone nom="equipe" />
            <span>Code d'invitation (15 min)</span>
          </button>
          <button type="button" role="tab" aria-selected={onglet === 'connexion'} data-testid="onglet-connexion-directe"
            className={`zelvar-bouton${onglet === 'connexion' ? ' zelvar-primaire' : ''}`} onClick={() => changerOnglet('connexion')}>
            <Icone nom="cadenas" />
            <span>Connexion directe</span>
          </button>
        </div>
        <p className="zelvar-rejoindre-info" data-testid="info-rejoindre" aria-live="polite">
          {info}
        </p>
        <p className="zelvar-session-erreur" data-testid="erreur-rejoindre" role="alert">
          {ligneErreur}
        </p>
        {formulaire}
      </section>
    </main>
  );
}

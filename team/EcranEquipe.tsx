import './equipe.css';
import { type FormEvent, type ReactNode, useEffect, useState } from 'react';
import { type Compte, filtrerPin, type ProfilOrganisation, ROLES_COLLABORATEUR } from '../app/accounts';
import { APPLICATION } from '../app/definitions';
import { ouvrirWhatsApp } from '../app/hote/hote';
import { adresseBaseInvitation } from '../lan_client/documentsWifi';
import type { Invitation } from '../lan_client/invitationsEquipe';
import type { ServiceWifiShell } from '../lan_client/useServiceWifi';
import { trouverPays } from '../app/format';
import {
  basculerCompte,
  creerCollaborateur,
  inviterDeNouveau,
  MESSAGES_EQUIPE,
  type SaisieCollaborateur,
  verifierCode,
} from './actionsEquipe';
import { BlocInvitation } from './BlocInvitation';
import { CarteServiceWifi } from './CarteServiceWifi';
import { lienInvitation, messageInvitation } from './invitations';
import { copierTexte, MESSAGE_COPIE_IMPOSSIBLE } from './pressePapiers';
import { TableComptes } from './TableComptes';

export interface PropsEcranEquipe {
  /** The signed-in owner (journal user and sender of the invitations). */
  compte: Compte | null;
  comptes: readonly Compte[];
  relireComptes(): Promise<void>;
  profil: ProfilOrganisation;
  wifi: ServiceWifiShell;
  /** The sync-package buttons, given by the exchange part; they report in the screen's message line. */
  sectionPaquets?: (signaler: (message: string) => void) => ReactNode;
}

const NOM_WIFI_DEFAUT = 'Wi-Fi Équipe';

function messageErreur(e: unknown): string {
  return e instanceof Error && e.message ? e.message : String(e);
}

function origine(): string {
  return typeof location === 'undefined' ? '' : location.origin;
}

/** The owner's team screen: LAN service, collaborator accounts, invitations and the code check. */
export function EcranEquipe({ compte, comptes, relireComptes, profil, wifi, sectionPaquets }: PropsEcranEquipe) {
  const utilisateur = compte?.identifiant || 'proprietaire';
  const [saisie, definirSaisie] = useState<SaisieCollaborateur>(() => ({
    nom: '',
    identifiant: '',
    motDePasse: '',
    pin: '',
    role: 'operateur',
    telephone: `${trouverPays(profil.paysCode).indicatif} `,
  }));
  const [nomWifi, definirNomWifi] = useState(NOM_WIFI_DEFAUT);
  const [codeSaisi, definirCodeSaisi] = useState('');
  const [courante, definirCourante] = useState<Invitation | null>(null);
  const [occupe, definirOccupe] = useState(false);
  const { statut, message, definirMessage } = wifi;

  // The accounts as stored now: another tab or the service may have changed them since sign-in.
  useEffect(() => {
    relireComptes().catch(() => undefined);
  }, [relireComptes]);

  const champ = (cle: keyof SaisieCollaborateur) => (valeur: string) => definirSaisie((s) => ({ ...s, [cle]: valeur }));
  const adresse = adresseBaseInvitation(statut, origine());
  // Once the service runs, the link shown points at its address (the stored one is left as it was).
  const lien = courante ? (statut.actif && statut.url_base ? lienInvitation(statut.url_base, courante.code) : courante.lien_local) : '';
  const invitationAffichee = courante ? { ...courante, lien_local: lien } : null;
  const texteInvitation = invitationAffichee
    ? messageInvitation(APPLICATION.nom, invitationAffichee, nomWifi, compte?.nom_complet ?? '')
    : '';

  const apresChangementComptes = async (sonder: boolean) => {
    await relireComptes();
    if (statut.actif) {
      await wifi.publierMaintenant();
      if (sonder) await wifi.sonderMaintenant();
    }
  };

  const creer = async (e: FormEvent) => {
    e.preventDefault();
    if (occupe) return;
    definirOccupe(true);
    try {
      const issue = await creerCollaborateur(saisie, comptes, adresse, utilisateur);
      if (!issue.ok) {
        definirMessage(issue.message);
        return;
      }
      definirCourante(issue.valeur.invitation);
      definirSaisie((s) => ({ ...s, nom: '', identifiant: '', motDePasse: '', pin: '' }));
      await apresChangementComptes(false);
      definirMessage(MESSAGES_EQUIPE.cree(issue.valeur.invitation.code));
    } catch (erreur) {
      definirMessage(`Création impossible : ${messageErreur(erreur)}`);
    } finally {
      definirOccupe(false);
    }
  };

  const inviter = async (c: Compte) => {
    try {
      const invitation = await inviterDeNouveau(c, adresse);
      definirCourante(invitation);
      if (statut.actif) await wifi.publierMaintenant();
      definirMessage(MESSAGES_EQUIPE.reinvite(c.nom_complet, invitation.code));
    } catch (erreur) {
      definirMessage(`Invitation impossible : ${messageErreur(erreur)}`);
    }
  };

  const basculer = async (c: Compte) => {
    try {
      const change = await basculerCompte(c, utilisateur);
      await apresChangementComptes(true);
      definirMessage(change.actif ? MESSAGES_EQUIPE.reactive(change.identifiant) : MESSAGES_EQUIPE.revoque(change.identifiant));
    } catch (erreur) {
      definirMessage(`Modification impossible : ${messageErreur(erreur)}`);
    }
  };

  const verifier = async (e: FormEvent) => {
    e.preventDefault();
    try {
      const issue = await verifierCode(codeSaisi);
      if (!issue.ok) {
        definirMessage(issue.message);
        return;
      }
      definirCodeSaisi('');
      const i = issue.valeur;
      definirMessage(MESSAGES_EQUIPE.codeValide(i.code, i.nom_complet, i.identifiant));
    } catch (erreur) {
      definirMessage(`Vérification impossible : ${messageErreur(erreur)}`);
    }
  };

  const copier = async (texte: string, reussite: string) => {
    definirMessage((await copierTexte(texte)) ? reussite : MESSAGE_COPIE_IMPOSSIBLE);
  };

  return (
    <section className="zelvar-equipe" data-testid="ecran-equipe">
      <CarteServiceWifi
        statut={statut}
        message={message}
        basculer={() => void wifi.basculer()}
        revoquer={(s) => void wifi.revoquerAppareil(s)}
      />
      <div className="zelvar-card zelvar-carte-equipe">
        <h2>Créer un collaborateur &amp; générer son invitation (15 min)</h2>
        <form className="zelvar-form-equipe" onSubmit={creer} noValidate>
          <label className="zelvar-champ-equipe">
            Nom complet *
            <input data-testid="collab-nom" value={saisie.nom} onChange={(e) => champ('nom')(e.target.value)} autoComplete="off" />
          </label>
          <label className="zelvar-champ-equipe">
            Identifiant *
            <input
              data-testid="collab-id"
              value={saisie.identifiant}
              onChange={(e) => champ('identifiant')(e.target.value)}
              autoComplete="off"
              autoCapitalize="none"
            />
          </label>
          <label className="zelvar-champ-equipe">
            Mot de passe *
            <input
              data-testid="collab-mdp"
              type="password"
              placeholder="6 caractères min."
              value={saisie.motDePasse}
              onChange={(e) => champ('motDePasse')(e.target.value)}
              autoComplete="new-password"
            />
          </label>
          <label className="zelvar-champ-equipe">
            PIN (6 chiffres) *
            <input
              data-testid="collab-pin"
              type="password"
              inputMode="numeric"
              maxLength={6}
              value={saisie.pin}
              onChange={(e) => champ('pin')(filtrerPin(e.target.value))}
              autoComplete="new-password"
            />
          </label>
          <label className="zelvar-champ-equipe zelvar-champ-large zelvar-champ-role">
            Rôle
            <select data-testid="collab-role" value={saisie.role} onChange={(e) => champ('role')(e.target.value)}>
              {ROLES_COLLABORATEUR.map((r) => (
                <option key={r.role} value={r.role}>
                  {r.description}
                </option>
              ))}
            </select>
          </label>
          <label className="zelvar-champ-equipe">
            N° WhatsApp
            <input type="tel" inputMode="tel" value={saisie.telephone} onChange={(e) => champ('telephone')(e.target.value)} />
          </label>
          <label className="zelvar-champ-equipe">
            Nom Wi-Fi
            <input value={nomWifi} onChange={(e) => definirNomWifi(e.target.value)} />
          </label>
          <div className="zelvar-champ-large">
            <button type="submit" className="zelvar-bouton zelvar-primaire" data-testid="btn-creer-collab" disabled={occupe}>
              Créer collaborateur &amp; invitation 15 min
            </button>
          </div>
        </form>
        {courante && invitationAffichee && (
          <BlocInvitation
            invitation={courante}
            lien={lien}
            message={texteInvitation}
            copierLien={() => void copier(lien, "Lien d'invitation exact copié dans le presse-papiers.")}
            copierMessage={() => void copier(texteInvitation, "Message d'invitation copié dans le presse-papiers.")}
            envoyer={() => void ouvrirWhatsApp(texteInvitation, courante.telephone_whatsapp || undefined)}
          />
        )}
        <form className="zelvar-card zelvar-verification-code" onSubmit={verifier} noValidate>
          <h3>Vérifier un code d'invitation (15 minutes)</h3>
          <div className="zelvar-equipe-ligne">
            <input
              data-testid="input-rejoindre-code"
              placeholder="Code à 6 chiffres"
              inputMode="numeric"
              maxLength={6}
              value={codeSaisi}
              onChange={(e) => definirCodeSaisi(e.target.value.replace(/\D/g, '').slice(0, 6))}
              aria-label="Code d'invitation à 6 chiffres"
            />
            <button type="submit" className="zelvar-bouton zelvar-primaire" data-testid="btn-valider-code">
              Valider l'invitation
            </button>
          </div>
        </form>
        <TableComptes comptes={comptes} inviter={(c) => void inviter(c)} basculer={(c) => void basculer(c)} />
        {sectionPaquets && (
          <section className="zelvar-card zelvar-section-parametres">
            <h2>Synchronisation entre installations</h2>
            <div className="zelvar-actions-parametres">{sectionPaquets(definirMessage)}</div>
          </section>
        )}
      </div>
    </section>
  );
}

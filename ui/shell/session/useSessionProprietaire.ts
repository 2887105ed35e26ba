import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import {
  type Compte,
  creerProprietaire,
  decisionDemarrage,
  depotInstallation,
  ecrireSessionUid,
  effacerBrouillon,
  effacerSessionUid,
  lireComptesInstallation,
  lireSessionUid,
  permissionsRole,
  PROFIL_DEFAUT,
  type ProfilOrganisation,
  RAISONS_VERROUILLAGE,
  sourceDocument,
  surveillerSession,
  verifierConnexion,
} from '../../../app/accounts';
import type { CompteursAccueil } from '../accueil/compteurs';
import { lireCompteurs } from '../accueil/lireCompteurs';
import type { EtatSession, SessionShell } from './contexteSession';
import { prendreLectureDemarrage, type ResultatDemarrage } from './lectureDemarrage';

export interface OptionsSession {
  /** A session opened (sign-in or owner creation): the shell shows the home screen. */
  surOuverture?: () => void;
  /** The session locked: the shell closes its drawers. */
  surVerrouillage?: () => void;
}

function messageErreur(e: unknown): string {
  return e instanceof Error && e.message ? e.message : String(e);
}

/** Where start-up leads once the accounts and profile are read, counts aside. */
interface Depart {
  etat: Exclude<EtatSession, 'chargement'>;
  comptes: readonly Compte[];
  profil: ProfilOrganisation;
  compte: Compte | null;
  raison: string;
}

function depart([comptes, profil]: ResultatDemarrage): Depart {
  const decision = decisionDemarrage(comptes, lireSessionUid());
  if (decision.etat === 'installation') return { etat: 'installation', comptes, profil, compte: null, raison: '' };
  if (decision.etat === 'verrouille') {
    return { etat: 'verrouille', comptes, profil, compte: decision.compte, raison: decision.raison };
  }
  return { etat: 'ouvert', comptes, profil, compte: decision.compte, raison: '' };
}

/** The owner's installation: start-up decision, owner creation, sign-in, locking and automatic locks. */
export function useSessionProprietaire(options: OptionsSession = {}): SessionShell {
  const [lecture] = useState(prendreLectureDemarrage);
  // Reads already done when the page takes them decide the first screen at once.
  const [immediat] = useState(() => (lecture.resultat ? depart(lecture.resultat) : null));
  const [etat, definirEtat] = useState<EtatSession>(immediat?.etat ?? 'chargement');
  const [erreurDemarrage, definirErreurDemarrage] = useState<string | null>(null);
  const [compte, definirCompte] = useState<Compte | null>(immediat?.compte ?? null);
  const [comptes, definirComptes] = useState<readonly Compte[]>(immediat?.comptes ?? []);
  const [profil, definirProfil] = useState<ProfilOrganisation>(
    () => immediat?.profil ?? { ...PROFIL_DEFAUT, niveaux: [] },
  );
  const [raison, definirRaison] = useState(immediat?.raison ?? '');
  const [compteurs, definirCompteurs] = useState<CompteursAccueil | null>(null);
  const opts = useRef(options);
  opts.current = options;
  const etatCourant = useRef(etat);
  etatCourant.current = etat;

  const recompter = useCallback(async () => {
    try {
      definirCompteurs(await lireCompteurs());
    } catch {
      // The counts stay as they were; the next arrival on the home screen tries again.
    }
  }, []);

  const relireComptes = useCallback(async () => {
    definirComptes(await lireComptesInstallation());
  }, []);

  useEffect(() => {
    // Only the home screen shows counts, read once it is up: the lock screen does not wait for (or
    // compete with) reading every module table, and signing in counts on the way to home.
    if (immediat) {
      if (immediat.etat === 'ouvert') void recompter();
      return undefined;
    }
    let abandonne = false;
    lecture.promesse.then(
      (lue) => {
        if (abandonne) return;
        const d = depart(lue);
        definirComptes(d.comptes);
        definirProfil(d.profil);
        definirCompte(d.compte);
        definirRaison(d.raison);
        definirEtat(d.etat);
        if (d.etat === 'ouvert') void recompter();
      },
      (e: unknown) => {
        if (!abandonne) definirErreurDemarrage(`Impossible de lire la base locale : ${messageErreur(e)}`);
      },
    );
    return () => {
      abandonne = true;
    };
  }, [lecture, immediat, recompter]);

  const ouvrir = useCallback(
    (ouvert: Compte) => {
      ecrireSessionUid(ouvert.id);
      definirCompte(ouvert);
      definirRaison('');
      definirEtat('ouvert');
      void recompter();
      opts.current.surOuverture?.();
    },
    [recompter],
  );

  const verrouiller = useCallback((motif: string = RAISONS_VERROUILLAGE.manuel) => {
    if (etatCourant.current !== 'ouvert') return;
    effacerSessionUid();
    definirRaison(motif);
    definirEtat('verrouille');
    opts.current.surVerrouillage?.();
    // Accounts may have changed meanwhile (team screen): the lock screen offers the current ones.
    lireComptesInstallation().then(definirComptes, () => undefined);
  }, []);

  const connecter = useCallback(
    async (identifiant: string, pin: string) => {
      const lus = await lireComptesInstallation();
      definirComptes(lus);
      const resultat = await verifierConnexion(lus, identifiant, pin);
      if (resultat.ok) ouvrir(resultat.compte);
      return resultat;
    },
    [ouvrir],
  );

  const installer = useCallback<SessionShell['installer']>(
    async (demande) => {
      let proprietaire: Compte;
      try {
        proprietaire = await creerProprietaire(depotInstallation, demande);
      } catch (e) {
        // Another tab created the owner meanwhile: this one moves on to the lock screen.
        const lus = await lireComptesInstallation().catch((): Compte[] => []);
        const d = depart([lus, demande.profil]);
        if (d.etat === 'verrouille') {
          definirComptes(d.comptes);
          definirCompte(d.compte);
          definirRaison(d.raison);
          definirEtat(d.etat);
        }
        throw e;
      }
      definirComptes([proprietaire]);
      definirProfil(demande.profil);
      ouvrir(proprietaire);
      effacerBrouillon();
    },
    [ouvrir],
  );

  // Automatic locks watch only an open session; each opening starts a fresh activity clock.
  const ouvert = etat === 'ouvert';
  useEffect(() => {
    if (!ouvert) return undefined;
    return surveillerSession(verrouiller, sourceDocument());
  }, [ouvert, verrouiller]);

  return useMemo<SessionShell>(
    () => ({
      etat,
      erreurDemarrage,
      compte,
      permissions: permissionsRole(compte?.role),
      profil,
      definirProfil,
      raison,
      comptes,
      relireComptes,
      compteurs,
      recompter,
      connecter,
      verrouiller,
      installer,
      estCollaborateur: false,
    }),
    [etat, erreurDemarrage, compte, profil, raison, comptes, relireComptes, compteurs, recompter, connecter, verrouiller, installer],
  );
}

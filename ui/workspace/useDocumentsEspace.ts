/**
 * The workspace's documents: table layout and alignment mode, remembered orientations, A4 PDF
 * export, printing and the preview. One document at a time; a result that arrives after another
 * module was opened is dropped.
 */
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { preparerImpression } from '../../app/hote/hote';
import {
  avecCellule,
  avecColonne,
  avecDensite,
  definirOrientation,
  enregistrerDisposition,
  exporterPdf,
  imprimerDocument,
  libelleOrientation,
  lireDisposition,
  lireOrientations,
  nomFichierDocument,
  nomFichierPartage,
  nomFichierVierge,
  nombrePersonnalisations,
  reinitialiserDisposition,
  rendrePdf,
  requeteFiche,
  requeteListe,
  requeteVierge,
  resoudreCellule,
  type CibleAlignement,
  type DispositionCellule,
  type Orientation,
  type Portee,
  type RequeteDocument,
  type StructureDocument,
} from '../../documents';
import { aujourdhuiTexte } from '../../app/format';
import { creerAnnonce } from './services/annonce';
import type { OperationsHote } from './services/hote';
import { champDe, type Fiche, type ModuleEspace } from './types';
import { lireModeAlignement, memoriserModeAlignement } from './services/etatVue';

export interface Apercu {
  type: 'liste' | 'fiche';
  fiches: readonly Fiche[];
  selection: boolean;
  /** A document built elsewhere (the one document of several lines), shown instead of the records' own. */
  requete?: RequeteDocument;
}

export interface OptionsDocuments {
  config: ModuleEspace;
  modeFormation: boolean;
  structure: StructureDocument;
  devise: string;
  hote: OperationsHote;
  signaler: (message: string) => void;
}

function texteErreur(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

export function useDocumentsEspace({ config, modeFormation, structure, devise, hote, signaler }: OptionsDocuments) {
  const [disposition, setDisposition] = useState(() => lireDisposition(config.id));
  const [orientations, setOrientations] = useState(lireOrientations);
  const [listeChangee, setListeChangee] = useState(false);
  const [modeAlignement, setModeAlignementEtat] = useState(lireModeAlignement);
  const setModeAlignement = (actif: boolean) => {
    memoriserModeAlignement(actif);
    setModeAlignementEtat(actif);
  };
  const [cible, setCible] = useState<CibleAlignement | null>(null);
  const [portee, setPortee] = useState<Portee>('cellule');
  const [apercu, setApercu] = useState<Apercu | null>(null);
  const [enCours, setEnCours] = useState(false);
  const [progression] = useState(creerAnnonce);
  const occupe = useRef(false);
  const ouverture = useRef(0);
  const dernierRendu = useRef<{ requete: RequeteDocument; pdf: Blob } | null>(null);

  // Opening a module: its preferences read again, no target, no preview.
  useEffect(() => {
    ouverture.current++;
    setDisposition(lireDisposition(config.id));
    setOrientations(lireOrientations());
    setListeChangee(false);
    setCible(null);
    setApercu(null);
    dernierRendu.current = null;
    progression.ecrire('');
  }, [config.id, modeFormation, progression]);

  const contexte = useCallback(() => ({ structure, devise, date: aujourdhuiTexte() }), [structure, devise]);

  const requetePour = useCallback(
    (type: 'liste' | 'fiche', fiches: readonly Fiche[], selection: boolean, orientation: Orientation): RequeteDocument =>
      type === 'fiche' && fiches.length > 0
        ? requeteFiche(config, fiches[0], orientation, contexte())
        : requeteListe(config, fiches, disposition, orientation, contexte(), selection),
    [config, disposition, contexte],
  );

  // ----- Orientations -----
  const changerOrientation = (type: 'liste' | 'fiche' | 'vierge', o: Orientation) => {
    setOrientations(definirOrientation(type, o));
    if (type === 'liste') setListeChangee(true);
  };

  // ----- Alignment -----
  const enregistrer = (suivante: typeof disposition) => setDisposition(enregistrerDisposition(config.id, suivante));
  const basculerAlignement = (affichees: readonly Fiche[]) => {
    const actif = !modeAlignement;
    setModeAlignement(actif);
    const premiere = config.colonnes[0];
    if (actif && !cible && affichees.length > 0 && premiere) {
      setCible({ ligne: String(affichees[0].id), colonne: premiere, entete: false, libelle: champDe(config, premiere)?.libelle ?? premiere, numero: 1 });
      setPortee('cellule');
    }
  };
  const choisirCible = (c: CibleAlignement, activer: boolean) => {
    setCible(c);
    setPortee(c.entete ? 'colonne' : 'cellule');
    if (activer) setModeAlignement(true);
  };
  const appliquerAlignement = (changement: DispositionCellule) => {
    if (!cible) {
      if (changement.pad) enregistrer(avecDensite(disposition, changement.pad));
      return;
    }
    enregistrer(
      portee === 'colonne' ? avecColonne(disposition, cible.colonne, changement) : avecCellule(disposition, cible.ligne, cible.colonne, changement),
    );
  };
  const reinitialiserAlignement = () => setDisposition(reinitialiserDisposition(config.id));
  const resoudre = useCallback(
    (ligne: string, cle: string) => resoudreCellule(disposition, ligne, cle, champDe(config, cle)?.type),
    [disposition, config],
  );

  // ----- Files -----
  /** Runs one document job at a time; its message is dropped when another module was opened meanwhile. */
  const tache = async (faire: () => Promise<string>) => {
    if (occupe.current) return;
    occupe.current = true;
    setEnCours(true);
    const numero = ouverture.current;
    try {
      const message = await faire();
      if (numero === ouverture.current) signaler(message);
    } finally {
      occupe.current = false;
      setEnCours(false);
    }
  };
  /**
   * The progress text: the engine's share done and the seconds spent to the tenth, renewed twice a
   * second, so that it changes at least every second even while the engine measures text without
   * reporting. It goes to the message line alone (not through the screen's message), so a long
   * list on screen is not drawn again at each renewal. The request is built as the rendering
   * starts and is not kept here: a long list's rows leave the page once sent to the engine.
   */
  const exporter = (construire: () => RequeteDocument, nom: string, ouvrirApres = false, genre: 'document' | 'vierge' = 'document') =>
    tache(async () => {
      const numero = ouverture.current;
      const debut = Date.now();
      let part = 0;
      const montrer = () => {
        const secondes = ((Date.now() - debut) / 1000).toFixed(1).replace('.', ',');
        if (numero === ouverture.current) progression.ecrire(`Génération du PDF A4 : ${Math.round(part * 100)} % (${secondes} s)`);
      };
      montrer();
      const minuterie = setInterval(montrer, 500);
      try {
        const r = await exporterPdf(construire, nom, {
          sauvegarder: hote.enregistrerContenu,
          rendre: rendrePdf,
          ouvrirApres,
          genre,
          progression: (p) => {
            part = p;
            montrer();
          },
        });
        return r.message;
      } finally {
        clearInterval(minuterie);
        if (numero === ouverture.current) progression.ecrire('');
      }
    });
  const exporterListe = (fiches: readonly Fiche[], selection: boolean, ouvrirApres = false) =>
    exporter(() => requetePour('liste', fiches, selection, orientations.liste), nomFichierDocument(config.id, orientations.liste), ouvrirApres);
  const exporterFiche = (fiche: Fiche, ouvrirApres = false) =>
    exporter(() => requetePour('fiche', [fiche], false, orientations.fiche), nomFichierDocument(config.id, orientations.fiche), ouvrirApres);
  const ficheVierge = () => {
    const o = listeChangee ? orientations.liste : orientations.vierge;
    return exporter(() => requeteVierge(config, o, contexte()), nomFichierVierge(config.id, o), false, 'vierge');
  };

  const imprimer = (requete: RequeteDocument) =>
    tache(async () => {
      const libelle = libelleOrientation(requete.orientation);
      try {
        const r = await imprimerDocument(requete, { avantImpression: preparerImpression });
        if (!r.ok) return 'Impression impossible.';
        return r.message ? `${r.message} (${libelle})` : `Impression prête (${libelle}).`;
      } catch (e) {
        return `Erreur impression : ${texteErreur(e)}`;
      }
    });
  const imprimerListe = (fiches: readonly Fiche[], selection = false) => imprimer(requetePour('liste', fiches, selection, orientations.liste));
  const imprimerFiche = (fiche: Fiche) => imprimer(requetePour('fiche', [fiche], false, orientations.fiche));

  // ----- Preview -----
  const ouvrirApercu = (type: 'liste' | 'fiche', fiches: readonly Fiche[], selection = false, requete?: RequeteDocument) =>
    setApercu({ type, fiches, selection, requete });
  const fermerApercu = () => setApercu(null);
  const orientationApercu = apercu ? orientations[apercu.type] : orientations.liste;
  const requeteApercu = useMemo(
    () =>
      apercu
        ? apercu.requete
          ? { ...apercu.requete, orientation: orientationApercu }
          : requetePour(apercu.type, apercu.fiches, apercu.selection, orientationApercu)
        : null,
    [apercu, orientationApercu, requetePour],
  );
  const partagerApercu = (partagerFiche: (fiche: Fiche) => Promise<void>) =>
    tache(async () => {
      if (!apercu || !requeteApercu) return '';
      if (apercu.fiches.length === 1) {
        await partagerFiche(apercu.fiches[0]);
        return 'WhatsApp ouvert avec le récapitulatif de la fiche.';
      }
      signaler('Préparation du partage PDF…');
      try {
        const deja = dernierRendu.current?.requete === requeteApercu ? dernierRendu.current.pdf : undefined;
        const r = await exporterPdf(() => requeteApercu, nomFichierPartage(config.id, requeteApercu.orientation), {
          sauvegarder: hote.enregistrerContenu,
          rendre: rendrePdf,
          dejaRendu: deja,
        });
        if (r.pdf) dernierRendu.current = { requete: requeteApercu, pdf: r.pdf };
        if (r.ok) return `Fichier prêt à partager : ${r.chemin ?? nomFichierPartage(config.id, requeteApercu.orientation)}`;
        return r.message.startsWith('Erreur export PDF') ? 'Partage PDF impossible.' : r.message;
      } catch {
        return 'Partage PDF impossible.';
      }
    });
  const titreApercu = requeteApercu?.titre ?? '';

  return {
    disposition,
    orientations,
    modeAlignement,
    cible,
    portee,
    apercu,
    requeteApercu,
    orientationApercu,
    titreApercu,
    enCours,
    progression,
    nombreAlignements: nombrePersonnalisations(disposition),
    resoudre,
    changerOrientation,
    basculerAlignement,
    choisirCible,
    setPortee,
    appliquerAlignement,
    reinitialiserAlignement,
    exporter,
    exporterListe,
    exporterFiche,
    ficheVierge,
    imprimerListe,
    imprimerFiche,
    imprimer,
    ouvrirApercu,
    fermerApercu,
    partagerApercu,
    exporterApercu: (ouvrirApres: boolean) =>
      requeteApercu ? exporter(() => requeteApercu, nomFichierDocument(config.id, requeteApercu.orientation), ouvrirApres) : Promise.resolve(),
    imprimerApercu: () => (requeteApercu ? imprimer(requeteApercu) : Promise.resolve()),
  };
}

export type DocumentsEspace = ReturnType<typeof useDocumentsEspace>;

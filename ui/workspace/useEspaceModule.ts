import { useCallback, useEffect, useRef, useState } from 'react';
import { permissionsRole } from '../../app/accounts';
import { completerCalcules } from '../../app/definitions';
import { useFermetureRetour } from '../widgets/pileRetour';
import { ESPACE_OUVERT, titreVue, transitionEspace } from './etatEspace';
import { useCreationRapide } from './formulaire/useCreationRapide';
import { useFormulaireEspace } from './formulaire/useFormulaireEspace';
import { useListeEspace } from './liste/useListeEspace';
import { ordreChargement, type AccesDonnees } from './services/acces';
import { useSuppressionEspace } from './suppression/useSuppressionEspace';
import type { Fiche, ModuleEspace, Vue } from './types';
import { useEtatReduit } from './useEtatReduit';

export type { CreationRapide } from './formulaire/etatCreationRapide';
export type { DemandeSuppression } from './suppression/etatSuppression';

export interface OptionsEspace {
  config: ModuleEspace;
  role: string;
  modeFormation: boolean;
  acces: AccesDonnees;
  onDonneesModifiees?: () => void;
  /** Records written from elsewhere: reload the list when it changes. */
  signalDonnees?: number;
  onDirtyChange?: (sale: boolean) => void;
  onVueChange?: (vue: Vue, titre: string) => void;
}

/** The records of the module and of the tables its reference fields name, read again on demand. */
function useFichesModule(config: ModuleEspace, acces: AccesDonnees, surRelecture: (fiches: Fiche[]) => void, signaler: (m: string) => void) {
  const [fiches, setFiches] = useState<Fiche[]>([]);
  const [tablesReferencees, setTablesReferencees] = useState<Record<string, Fiche[]>>({});
  const [chargement, setChargement] = useState(true);
  // Each opening numbers its reads: a read that finishes after the module was opened again is dropped.
  const ouverture = useRef(0);
  const rappels = useRef({ surRelecture, signaler });
  rappels.current = { surRelecture, signaler };
  const recharger = useCallback(async () => {
    const numero = ouverture.current;
    setChargement(true);
    try {
      const tablesRef = [...new Set(config.champs.flatMap((c) => (c.type === 'reference' && c.reference ? [c.reference] : [])))];
      // Read side by side; a referenced table that cannot be read only loses its suggestions.
      const [propres, ...lectures] = await Promise.all([
        acces.lire(config.table),
        ...tablesRef.map((t) => acces.lire(t).catch((): Fiche[] => [])),
      ]);
      const lues = completerCalcules(config, ordreChargement(propres));
      const references: Record<string, Fiche[]> = {};
      tablesRef.forEach((t, i) => (references[t] = lectures[i]));
      if (numero !== ouverture.current) return;
      setFiches(lues);
      setTablesReferencees(references);
      rappels.current.surRelecture(lues);
    } catch (e) {
      if (numero === ouverture.current) rappels.current.signaler(`Lecture impossible : ${e instanceof Error ? e.message : String(e)}`);
    } finally {
      if (numero === ouverture.current) setChargement(false);
    }
  }, [acces, config]);
  const ouvrir = () => {
    ouverture.current++;
    setFiches([]);
    void recharger();
  };
  return { fiches, tablesReferencees, chargement, recharger, ouvrir };
}

/**
 * One module workspace: its frame (view, sheet, message, tools) composed with the concerns of
 * the list, the form, the quick creation and the deletion. What it has open is on the shell's
 * back stack; the dialogs put themselves there.
 */
export function useEspaceModule({ config, role, modeFormation, acces, onDonneesModifiees, signalDonnees, onDirtyChange, onVueChange }: OptionsEspace) {
  const droits = permissionsRole(role);
  const [cadre, envoyer, lireCadre] = useEtatReduit(transitionEspace, () => ESPACE_OUVERT);
  const setMessage = useCallback((message: string) => void envoyer({ type: 'message', message }), [envoyer]);
  const donnees = useFichesModule(config, acces, (fiches) => envoyer({ type: 'relues', fiches }), setMessage);
  const { recharger } = donnees;
  const liste = useListeEspace({ config, fiches: donnees.fiches, vue: cadre.vue, chargement: donnees.chargement });

  const revenirListe = () => {
    liste.revenir();
    envoyer({ type: 'liste' });
  };
  /** A form or a sheet opens; coming from the list, where it was is remembered. */
  const quitterListe = () => {
    if (lireCadre().vue === 'liste') liste.quitter();
  };
  // The record saved last, for what follows a save (a sale's receipt); a new module forgets it.
  const [derniereEnregistree, setDerniereEnregistree] = useState<Fiche | null>(null);
  useEffect(() => setDerniereEnregistree(null), [config, modeFormation]);
  const formulaire = useFormulaireEspace({
    module: config,
    modeFormation,
    acces,
    peutEcrire: droits.peutEcrire,
    tablesReferencees: donnees.tablesReferencees,
    signaler: setMessage,
    recharger,
    onDonneesModifiees,
    sortir: revenirListe,
    apresEnregistrement: setDerniereEnregistree,
  });
  const creation = useCreationRapide({
    module: config,
    acces,
    peutEcrire: droits.peutEcrire,
    tablesReferencees: donnees.tablesReferencees,
    recharger,
    choisir: (cle, libelle, references) => formulaire.changerChamp(cle, libelle, references),
    signaler: setMessage,
    onDonneesModifiees,
  });
  const suppression = useSuppressionEspace({
    table: config.table,
    acces,
    peutSupprimer: droits.peutSupprimer,
    signaler: setMessage,
    ficheOuverte: () => {
      const f = lireCadre().ficheOuverte;
      return f ? String(f.id) : null;
    },
    apres: async (supprimes, fermerFiche) => {
      liste.retirerSelection(supprimes);
      if (fermerFiche) revenirListe();
      await recharger();
      onDonneesModifiees?.();
    },
  });

  // Opening (or reopening, or switching training mode): everything reset, the list as remembered.
  useEffect(() => {
    envoyer({ type: 'ouvrirModule' });
    liste.ouvrir();
    formulaire.reinitialiser();
    suppression.annuler();
    creation.fermer();
    donnees.ouvrir();
    // Only an opening resets: the concerns' operations are new functions at every render.
  }, [config.id, modeFormation, recharger]);

  // Records changed from elsewhere: the list and an open sheet follow; the form's values are left alone.
  const signalVu = useRef(signalDonnees);
  useEffect(() => {
    if (signalVu.current === signalDonnees) return;
    signalVu.current = signalDonnees;
    void recharger();
  }, [signalDonnees, recharger]);

  // Shell notifications. Its callbacks may be new functions at every render: they are called on changes only.
  const titre = titreVue(cadre.vue, formulaire.idEdition !== null, config);
  const rappels = useRef({ onVueChange, onDirtyChange });
  rappels.current = { onVueChange, onDirtyChange };
  useEffect(() => rappels.current.onVueChange?.(cadre.vue, titre), [cadre.vue, titre]);
  const formulaireSale = cadre.vue === 'formulaire' && formulaire.sale;
  useEffect(() => rappels.current.onDirtyChange?.(formulaireSale), [formulaireSale]);

  const ouvrirFiche = (fiche: Fiche) => {
    quitterListe();
    envoyer({ type: 'fiche', fiche });
  };
  const fermerFiche = revenirListe;
  const ouvrirNouveau = () => {
    if (!formulaire.ouvrirNouveau()) return;
    quitterListe();
    creation.fermer();
    envoyer({ type: 'formulaire' });
  };
  const ouvrirEdition = (fiche: Fiche) => {
    envoyer({ type: 'actions', fiche: null });
    if (!formulaire.ouvrirEdition(fiche)) return;
    quitterListe();
    creation.fermer();
    envoyer({ type: 'formulaire' });
  };
  /** "Retour", "Retour à la liste", the context bar's closing button: the form or the sheet is left. */
  const quitterVue = () => {
    const { vue } = lireCadre();
    if (vue === 'formulaire') formulaire.quitter();
    else if (vue === 'fiche') fermerFiche();
  };

  // The shell's back closes what is open, the latest first: the dialogs put themselves on its
  // stack; the tools drawer and the form or sheet view are put here.
  useFermetureRetour(cadre.outilsOuverts, () => envoyer({ type: 'outils', ouverts: false }));
  useFermetureRetour(cadre.vue === 'formulaire', () => formulaire.quitter(), formulaire.oublierBrouillonEdition);
  useFermetureRetour(cadre.vue === 'fiche', fermerFiche);

  return {
    droits,
    ...cadre,
    fiches: donnees.fiches,
    tablesReferencees: donnees.tablesReferencees,
    chargement: donnees.chargement,
    derniereEnregistree,
    /** A save made elsewhere than the record form (a document of several lines). */
    setDerniereEnregistree,
    recharger,
    liste,
    formulaire,
    creation,
    suppression,
    setMessage,
    setOutilsOuverts: (ouverts: boolean) => envoyer({ type: 'outils', ouverts }),
    setCibleActions: (fiche: Fiche | null) => envoyer({ type: 'actions', fiche }),
    ouvrirFiche,
    fermerFiche,
    ouvrirNouveau,
    ouvrirEdition,
    quitterVue,
  };
}

export type EspaceModuleEtat = ReturnType<typeof useEspaceModule>;

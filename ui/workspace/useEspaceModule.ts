import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { completerCalcules, moduleParTable } from '../../app/definitions';
import { MESSAGES_REFUS, permissionsRole } from '../../app/accounts';
import { versionEnregistrement } from '../../app/store';
import { libellePrincipal } from '../../app/format';
import {
  appliquerChangement,
  ficheAEnregistrer,
  validerCreationRapide,
  validerValeurs,
  valeursEdition,
  valeursEffectives,
  valeursNouveauFormulaire,
  type ValeursFormulaire,
} from './formulaire/regles';
import { baseIndicateurs } from './regles/indicateurs';
import { filtrerFiches, FILTRE_TOUS, preparerRecherche } from './regles/recherche';
import { basculerTri, trierFiches } from './regles/tri';
import { ordreChargement, type AccesDonnees } from './services/acces';
import {
  effacerBrouillonEdition,
  effacerBrouillonFormulaire,
  ecrireBrouillonEdition,
  ecrireBrouillonFormulaire,
  lireBrouillonEdition,
  lireBrouillonFormulaire,
} from './services/brouillon';
import { lireEtatVue, memoriserEtatVue } from './services/etatVue';
import { champStatut, type Fiche, type ModuleEspace, type SensTri, type Vue } from './types';

/** Cancelable event through which the shell offers its back request to the workspace. */
export const EVENEMENT_RETOUR_MODULE = 'zelvar-back-module';

/** Raised by the shell when the user chose to leave unsaved input behind ("Quitter sans enregistrer"). */
export const EVENEMENT_ABANDON_SAISIE = 'zelvar-abandon-saisie';

export interface DemandeSuppression {
  ids: string[];
  cible: string;
}

export interface CreationRapide {
  cle: string;
  module: ModuleEspace;
  valeurs: ValeursFormulaire;
  erreur: string;
}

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
  /** The A4 preview, which the back request closes after the quick creation. */
  apercu?: { ouvert: boolean; fermer: () => void };
}

function scrollPage(): number {
  return typeof window === 'undefined' ? 0 : window.scrollY;
}

/** The state and operations of one module workspace (list, form and sheet). */
export function useEspaceModule({
  config,
  role,
  modeFormation,
  acces,
  onDonneesModifiees,
  signalDonnees,
  onDirtyChange,
  onVueChange,
  apercu,
}: OptionsEspace) {
  const droits = permissionsRole(role);
  const statut = champStatut(config);

  const [fiches, setFiches] = useState<Fiche[]>([]);
  const [tablesReferencees, setTablesReferencees] = useState<Record<string, Fiche[]>>({});
  const [chargement, setChargement] = useState(true);
  const [recherche, setRecherche] = useState('');
  const [filtreStatut, setFiltreStatut] = useState(FILTRE_TOUS);
  const [tri, setTri] = useState<{ colonne: string | null; sens: SensTri }>({ colonne: null, sens: 'desc' });
  const [selection, setSelection] = useState<string[]>([]);
  const [vue, setVue] = useState<Vue>('liste');
  const [message, setMessage] = useState('');
  const [outilsOuverts, setOutilsOuverts] = useState(false);
  const [cibleActions, setCibleActions] = useState<Fiche | null>(null);
  const [demandeSuppression, setDemandeSuppression] = useState<DemandeSuppression | null>(null);
  const [ficheOuverte, setFicheOuverte] = useState<Fiche | null>(null);
  // Form
  const [valeurs, setValeurs] = useState<ValeursFormulaire>({});
  const [idEdition, setIdEdition] = useState<string | null>(null);
  const [versionBase, setVersionBase] = useState<number | undefined>(undefined);
  const [sale, setSale] = useState(false);
  const [erreurs, setErreurs] = useState<Record<string, string>>({});
  const [dialogueNonEnregistre, setDialogueNonEnregistre] = useState(false);
  const [creationRapide, setCreationRapide] = useState<CreationRapide | null>(null);
  const [enregistrementEnCours, setEnregistrementEnCours] = useState(false);
  // The record the last creation wrote, for the list's focus once it is drawn again.
  const [derniereCreee, setDerniereCreee] = useState<string | null>(null);

  // Latest values for callbacks that outlive a render (event listeners, async completions).
  const etat = useRef({ recherche, filtreStatut, tri, scrollY: 0 });
  etat.current.recherche = recherche;
  etat.current.filtreStatut = filtreStatut;
  etat.current.tri = tri;
  const scrollARestaurer = useRef<number | null>(null);
  const ouverture = useRef(0);

  const memoriser = useCallback(
    (maj: Partial<{ recherche: string; filtreStatut: string; tri: { colonne: string | null; sens: SensTri }; scrollY: number }>) => {
      Object.assign(etat.current, maj);
      const e = etat.current;
      memoriserEtatVue(config.id, {
        recherche: e.recherche,
        filtreStatut: e.filtreStatut,
        triColonne: e.tri.colonne,
        triSens: e.tri.sens,
        scrollY: e.scrollY,
      });
    },
    [config.id],
  );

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
      setFicheOuverte((ouverte) => (ouverte ? (lues.find((f) => f.id === ouverte.id) ?? ouverte) : null));
    } catch (e) {
      if (numero === ouverture.current) setMessage(`Lecture impossible : ${e instanceof Error ? e.message : String(e)}`);
    } finally {
      if (numero === ouverture.current) setChargement(false);
    }
  }, [acces, config]);

  // Opening (or reopening, or switching training mode): everything reset, the list state remembered.
  useEffect(() => {
    ouverture.current++;
    const memo = lireEtatVue(config.id);
    const triInitial = memo
      ? { colonne: memo.triColonne, sens: memo.triSens }
      : config.triDefaut
        ? { colonne: config.triDefaut.colonne, sens: config.triDefaut.sens }
        : { colonne: null, sens: 'desc' as SensTri };
    etat.current = {
      recherche: memo?.recherche ?? '',
      filtreStatut: memo?.filtreStatut ?? FILTRE_TOUS,
      tri: triInitial,
      scrollY: memo?.scrollY ?? 0,
    };
    setRecherche(etat.current.recherche);
    setFiltreStatut(etat.current.filtreStatut);
    setTri(triInitial);
    setVue('liste');
    setFicheOuverte(null);
    setIdEdition(null);
    setVersionBase(undefined);
    setSelection([]);
    setMessage('');
    setDemandeSuppression(null);
    setCreationRapide(null);
    setDialogueNonEnregistre(false);
    setSale(false);
    setOutilsOuverts(false);
    setCibleActions(null);
    setFiches([]);
    void recharger();
  }, [config.id, modeFormation, recharger]);

  // Records changed from elsewhere: the list and an open sheet follow; the form's values are left alone.
  const signalVu = useRef(signalDonnees);
  useEffect(() => {
    if (signalVu.current === signalDonnees) return;
    signalVu.current = signalDonnees;
    void recharger();
  }, [signalDonnees, recharger]);

  useEffect(() => preparerRecherche(fiches), [fiches]);

  // Sorting the whole list, then filtering it, gives the same order as filtering then sorting
  // (the filter keeps order, ties keep load order) and spares a sort at every keystroke.
  const triees = useMemo(() => trierFiches(fiches, config, tri.colonne, tri.sens), [fiches, config, tri]);
  const affichees = useMemo(
    () => filtrerFiches(triees, recherche, filtreStatut, statut?.cle),
    [triees, recherche, filtreStatut, statut?.cle],
  );
  const indicateurs = useMemo(() => {
    const base = baseIndicateurs(affichees);
    return config.indicateurs.map((i) => ({ libelle: i.libelle, valeur: i.formule(base), estMontant: i.estMontant }));
  }, [affichees, config.indicateurs]);

  // Shell notifications.
  const titreVue =
    vue === 'formulaire'
      ? `${idEdition ? 'Modifier' : 'Nouveau'} — ${config.objetCentral}`
      : vue === 'fiche'
        ? `Fiche — ${config.objetCentral}`
        : config.nom;
  // The shell's callbacks may be new functions at every render: they are called on changes only.
  const rappels = useRef({ onVueChange, onDirtyChange });
  rappels.current = { onVueChange, onDirtyChange };
  useEffect(() => rappels.current.onVueChange?.(vue, titreVue), [vue, titreVue]);
  const formulaireSale = vue === 'formulaire' && sale;
  useEffect(() => rappels.current.onDirtyChange?.(formulaireSale), [formulaireSale]);

  // Coming back to the list puts the page where it was, once the list is drawn again.
  useLayoutEffect(() => {
    if (vue !== 'liste' || chargement || scrollARestaurer.current === null) return;
    const y = scrollARestaurer.current;
    scrollARestaurer.current = null;
    window.scrollTo({ top: y, behavior: 'instant' as ScrollBehavior });
  }, [vue, chargement, affichees]);

  const quitterListe = () => {
    memoriser({ scrollY: scrollPage() });
  };
  const revenirListe = () => {
    scrollARestaurer.current = etat.current.scrollY;
    setVue('liste');
  };

  // ----- List -----
  const changerRecherche = (texte: string) => {
    setRecherche(texte);
    memoriser({ recherche: texte, scrollY: scrollPage() });
  };
  const changerFiltre = (filtre: string) => {
    setFiltreStatut(filtre);
    memoriser({ filtreStatut: filtre, scrollY: scrollPage() });
  };
  const trierPar = (cle: string) => {
    const suivant = basculerTri(etat.current.tri, cle);
    setTri(suivant);
    memoriser({ tri: suivant, scrollY: scrollPage() });
  };
  const effacerFiltres = () => {
    changerRecherche('');
    changerFiltre(FILTRE_TOUS);
  };
  const idsSelection = useMemo(() => new Set(selection), [selection]);
  const toutCoche = affichees.length > 0 && selection.length === affichees.length;
  const basculerTout = () => {
    setSelection(selection.length === affichees.length ? [] : affichees.map((f) => String(f.id)));
  };
  const basculerSelection = (id: string) => {
    setSelection((s) => (s.includes(id) ? s.filter((x) => x !== id) : [...s, id]));
  };

  // ----- Deletion -----
  const demanderSuppressionIds = (ids: string[], cible: string) => {
    setCibleActions(null);
    if (!droits.peutSupprimer) {
      setMessage(MESSAGES_REFUS.suppression);
      return;
    }
    setDemandeSuppression({ ids, cible });
  };
  const confirmerSuppression = async () => {
    const demande = demandeSuppression;
    if (!demande) return;
    try {
      const r = await acces.supprimer(config.table, demande.ids);
      if (!r.ok) {
        setMessage(r.message ?? "Suppression refusée par l'appareil maître.");
        setDemandeSuppression(null);
        return;
      }
    } catch (e) {
      setMessage(`Suppression impossible : ${e instanceof Error ? e.message : String(e)}`);
      setDemandeSuppression(null);
      return;
    }
    setDemandeSuppression(null);
    setSelection((s) => s.filter((id) => !demande.ids.includes(id)));
    if (ficheOuverte && demande.ids.includes(String(ficheOuverte.id))) {
      setFicheOuverte(null);
      revenirListe();
    }
    await recharger();
    onDonneesModifiees?.();
    setMessage(`${demande.ids.length} élément(s) supprimé(s) définitivement.`);
  };

  // ----- Sheet -----
  const ouvrirFiche = (fiche: Fiche) => {
    if (vue === 'liste') quitterListe();
    setCibleActions(null);
    setFicheOuverte(fiche);
    setVue('fiche');
  };
  const fermerFiche = () => {
    setFicheOuverte(null);
    revenirListe();
  };

  // ----- Form -----
  const ouvrirNouveau = () => {
    if (!droits.peutEcrire) {
      setMessage(MESSAGES_REFUS.creation);
      return;
    }
    if (vue === 'liste') quitterListe();
    setValeurs(valeursNouveauFormulaire(config.champs, lireBrouillonFormulaire(config.id, modeFormation)));
    setIdEdition(null);
    setVersionBase(undefined);
    setErreurs({});
    setSale(false);
    setDialogueNonEnregistre(false);
    setCreationRapide(null);
    setVue('formulaire');
  };
  const ouvrirEdition = (fiche: Fiche) => {
    setCibleActions(null);
    if (!droits.peutEcrire) {
      setMessage(MESSAGES_REFUS.modification);
      return;
    }
    if (vue === 'liste') quitterListe();
    const id = String(fiche.id);
    const version = versionEnregistrement(fiche.version_enregistrement) ?? 1;
    const brouillon = lireBrouillonEdition(config.id, modeFormation, id, version);
    setValeurs(brouillon ? { ...valeursEdition(config.champs, fiche), ...brouillon, id: fiche.id } : valeursEdition(config.champs, fiche));
    setIdEdition(id);
    setVersionBase(version);
    setErreurs({});
    setSale(brouillon !== null);
    if (brouillon) setMessage('Modifications non enregistrées reprises.');
    setDialogueNonEnregistre(false);
    setCreationRapide(null);
    setVue('formulaire');
  };
  // Every change is kept in a draft: a new record's for the next new form, an edit's in case the
  // form goes away without being left (the session locks).
  const garderBrouillon = (valeursForm: ValeursFormulaire) => {
    if (!idEdition) ecrireBrouillonFormulaire(config.id, modeFormation, valeursForm);
    else ecrireBrouillonEdition(config.id, modeFormation, idEdition, versionBase ?? 1, valeursForm);
  };
  const oublierBrouillonEdition = () => {
    if (idEdition) effacerBrouillonEdition(config.id, modeFormation, idEdition);
  };
  const changerChamp = (cle: string, valeur: unknown) => {
    setValeurs((v) => {
      const suivantes = appliquerChangement(config, v, cle, valeur, tablesReferencees);
      garderBrouillon(suivantes);
      return suivantes;
    });
    setSale(true);
  };
  const effectives = useMemo(() => valeursEffectives(config, valeurs), [config, valeurs]);

  const quitterFormulaire = (force = false) => {
    if (sale && !force) {
      setDialogueNonEnregistre(true);
      return;
    }
    oublierBrouillonEdition();
    setSale(false);
    setDialogueNonEnregistre(false);
    setIdEdition(null);
    setVersionBase(undefined);
    revenirListe();
  };

  const enregistrer = async (): Promise<boolean> => {
    if (!droits.peutEcrire) {
      setMessage(MESSAGES_REFUS.enregistrement);
      return false;
    }
    const trouvees = validerValeurs(config.champs, effectives);
    if (Object.keys(trouvees).length > 0) {
      setErreurs(trouvees);
      setDialogueNonEnregistre(false);
      return false;
    }
    setEnregistrementEnCours(true);
    try {
      const r = await acces.enregistrer(config.table, ficheAEnregistrer(effectives, idEdition), idEdition ? versionBase : undefined);
      if (!r.ok) {
        setMessage(r.message ?? 'Enregistrement non appliqué.');
        setDialogueNonEnregistre(false);
        if (r.conflit) {
          oublierBrouillonEdition();
          setSale(false);
          setIdEdition(null);
          revenirListe();
        }
        return false;
      }
      if (!idEdition) {
        effacerBrouillonFormulaire(config.id, modeFormation);
        if (r.record?.id !== undefined) setDerniereCreee(String(r.record.id));
      }
      oublierBrouillonEdition();
      setMessage(r.message ?? (idEdition ? 'Modifications enregistrées.' : 'Enregistrement créé avec succès.'));
      setSale(false);
      setDialogueNonEnregistre(false);
      setIdEdition(null);
      await recharger();
      onDonneesModifiees?.();
      revenirListe();
      return true;
    } catch (e) {
      setMessage(`Enregistrement impossible : ${e instanceof Error ? e.message : String(e)}`);
      setDialogueNonEnregistre(false);
      return false;
    } finally {
      setEnregistrementEnCours(false);
    }
  };

  // ----- Quick creation -----
  const ouvrirCreationRapide = (cle: string) => {
    const champ = config.champs.find((c) => c.cle === cle);
    const cible = champ?.reference ? moduleParTable(champ.reference) : undefined;
    if (!cible || !droits.peutEcrire) return;
    setCreationRapide({ cle, module: cible, valeurs: valeursNouveauFormulaire(cible.champs, null), erreur: '' });
  };
  const changerCreationRapide = (cle: string, valeur: unknown) => {
    setCreationRapide((c) => (c ? { ...c, valeurs: { ...c.valeurs, [cle]: valeur } } : c));
  };
  const soumettreCreationRapide = async () => {
    const demande = creationRapide;
    if (!demande) return;
    if (!droits.peutEcrire) {
      setCreationRapide({ ...demande, erreur: MESSAGES_REFUS.creationRapide });
      return;
    }
    const verification = validerCreationRapide(demande.module, demande.valeurs);
    if ('erreur' in verification) {
      setCreationRapide({ ...demande, erreur: verification.erreur });
      return;
    }
    try {
      const r = await acces.enregistrer(demande.module.table, verification.fiche);
      if (!r.ok) {
        setCreationRapide({ ...demande, erreur: r.message ?? 'Création rapide refusée.' });
        return;
      }
      const libelle = libellePrincipal(r.record ?? verification.fiche);
      await recharger();
      // The new record is now among the suggestions; selecting it copies its price like a pick.
      const references = { ...tablesReferencees, [demande.module.table]: [...(tablesReferencees[demande.module.table] ?? []), r.record ?? verification.fiche] };
      setValeurs((v) => {
        const suivantes = appliquerChangement(config, v, demande.cle, libelle, references);
        garderBrouillon(suivantes);
        return suivantes;
      });
      setSale(true);
      setCreationRapide(null);
      onDonneesModifiees?.();
      setMessage(r.message ?? `${demande.module.objetCentral} « ${libelle} » créé et sélectionné.`);
    } catch (e) {
      setCreationRapide({ ...demande, erreur: `Création rapide refusée : ${e instanceof Error ? e.message : String(e)}` });
    }
  };

  // ----- Back request, in the stated order -----
  const gererRetour = (): boolean => {
    if (dialogueNonEnregistre) setDialogueNonEnregistre(false);
    else if (outilsOuverts) setOutilsOuverts(false);
    else if (cibleActions) setCibleActions(null);
    else if (demandeSuppression) setDemandeSuppression(null);
    else if (creationRapide) setCreationRapide(null);
    else if (apercu?.ouvert) apercu.fermer();
    else if (vue === 'formulaire') quitterFormulaire();
    else if (vue === 'fiche') fermerFiche();
    else return false;
    return true;
  };
  const refRetour = useRef(gererRetour);
  refRetour.current = gererRetour;
  const refAbandon = useRef(oublierBrouillonEdition);
  refAbandon.current = oublierBrouillonEdition;
  useEffect(() => {
    const surRetour = (e: Event) => {
      if (refRetour.current()) e.preventDefault();
    };
    const surAbandon = () => refAbandon.current();
    window.addEventListener(EVENEMENT_RETOUR_MODULE, surRetour);
    window.addEventListener(EVENEMENT_ABANDON_SAISIE, surAbandon);
    return () => {
      window.removeEventListener(EVENEMENT_RETOUR_MODULE, surRetour);
      window.removeEventListener(EVENEMENT_ABANDON_SAISIE, surAbandon);
    };
  }, []);

  return {
    droits,
    statut,
    fiches,
    affichees,
    indicateurs,
    tablesReferencees,
    chargement,
    recherche,
    filtreStatut,
    tri,
    selection,
    idsSelection,
    toutCoche,
    vue,
    message,
    outilsOuverts,
    cibleActions,
    demandeSuppression,
    ficheOuverte,
    valeurs,
    effectives,
    idEdition,
    erreurs,
    dialogueNonEnregistre,
    creationRapide,
    enregistrementEnCours,
    derniereCreee,
    setMessage,
    setOutilsOuverts,
    setCibleActions,
    setDemandeSuppression,
    setDialogueNonEnregistre,
    setCreationRapide,
    recharger,
    changerRecherche,
    changerFiltre,
    trierPar,
    effacerFiltres,
    basculerTout,
    basculerSelection,
    demanderSuppressionIds,
    confirmerSuppression,
    ouvrirFiche,
    fermerFiche,
    ouvrirNouveau,
    ouvrirEdition,
    changerChamp,
    quitterFormulaire,
    enregistrer,
    ouvrirCreationRapide,
    changerCreationRapide,
    soumettreCreationRapide,
    gererRetour,
  };
}

export type EspaceModuleEtat = ReturnType<typeof useEspaceModule>;

import { messageCodeInconnu } from '../regles/scan';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { moduleParTable, nombre } from '../../../app/definitions';
import type { DefinitionModule } from '../../../app/definitions';
import { lignesDocument, numeroDocument, repartirPaiement, statutTransformation, totauxDocument } from '../../../app/lignes';
import { MESSAGES_REFUS } from '../../../app/accounts';
import type { RequeteDocument } from '../../../documents';
import { nomFichierDocumentLignes, requeteDocumentLignes, type StructureDocument } from '../../../documents';
import { enregistrerDocumentPar, type AccesDonnees } from '../services/acces';
import type { Fiche, ModuleEspace } from '../types';
import { useFermetureRetour } from '../../widgets/pileRetour';
import {
  accepteLignes,
  ajouterLigne,
  alertesStock,
  scannerDansSaisie,
  changementSaisie,
  changerLigne,
  changerPartage,
  fichesSaisie,
  nouvelleSaisie,
  retirerLigne,
  saisieDuDocument,
  totalSaisie,
  validerSaisie,
  type ModuleLignes,
  type Saisie,
  type TablesStock,
} from './saisie';

export interface OptionsSaisieLignes {
  config: ModuleEspace;
  acces: AccesDonnees;
  peutEcrire: boolean;
  /** Removing a stored line deletes it. */
  peutSupprimer: boolean;
  /** The module's records as the workspace loaded them. */
  fiches: readonly Fiche[];
  tablesReferencees: Readonly<Record<string, Fiche[]>>;
  structure: StructureDocument;
  devise: string;
  signaler: (message: string) => void;
  recharger: () => Promise<void>;
  onDonneesModifiees?: () => void;
  onDirtyChange?: (sale: boolean) => void;
  /** After a document was saved (its lines as stored): the workspace goes back to its list, as after its own form. */
  onEnregistre?: (lignes: readonly Fiche[]) => void;
  /** The workspace's PDF export, print and preview of one request. */
  exporter: (construire: () => RequeteDocument, nom: string) => Promise<void>;
  imprimer?: (requete: RequeteDocument) => Promise<void>;
  apercu?: (fiches: readonly Fiche[], requete: RequeteDocument) => void;
}

function moduleReference(module: ModuleLignes): DefinitionModule | undefined {
  const champ = module.champs.find((c) => c.cle === module.lignes.reference);
  return champ?.reference ? moduleParTable(champ.reference) : undefined;
}

/** The multi-line form of a module whose documents hold several articles, and the document actions. */
export function useSaisieLignes(o: OptionsSaisieLignes) {
  const module = accepteLignes(o.config) ? o.config : undefined;
  const [saisie, setSaisie] = useState<Saisie | null>(null);
  const [erreurs, setErreurs] = useState<Record<string, string>>({});
  const [sale, setSale] = useState(false);
  const [enCours, setEnCours] = useState(false);
  const [dialogueNonEnregistre, setDialogueNonEnregistre] = useState(false);
  const [stocks, setStocks] = useState<Fiche[]>([]);
  const [transformation, setTransformation] = useState<{ lignes: Fiche[]; paye: number | '' } | null>(null);

  const refModule = module ? moduleReference(module) : undefined;
  const mouvement = module?.lignes.mouvement;
  const moduleStock = mouvement ? moduleParTable(mouvement.table) : undefined;
  // A purchase's reference names the stock itself: the stock read when the form opened is the freshest.
  const references = refModule ? (refModule === moduleStock && stocks.length > 0 ? stocks : (o.tablesReferencees[refModule.table] ?? [])) : [];

  // The stock table, read when the form opens: the stock notes compare with it.
  const lireStocks = useCallback(async () => {
    if (!moduleStock) return;
    try {
      setStocks(await o.acces.lire(moduleStock.table));
    } catch {
      setStocks([]); // no notes rather than no form
    }
  }, [moduleStock, o.acces]);

  const rappelSale = useRef(o.onDirtyChange);
  rappelSale.current = o.onDirtyChange;
  const ouvertSale = saisie !== null && sale;
  useEffect(() => rappelSale.current?.(ouvertSale), [ouvertSale]);

  const ouvrir = (s: Saisie) => {
    if (!o.peutEcrire) {
      o.signaler(MESSAGES_REFUS.creation);
      return;
    }
    setSaisie(s);
    setErreurs({});
    setSale(false);
    setDialogueNonEnregistre(false);
    void lireStocks();
  };

  /** The lines of the document a record belongs to (itself alone when it has no number). */
  const lignesDe = useCallback(
    (fiche: Fiche): Fiche[] => {
      if (!module) return [fiche];
      const lignes = lignesDocument(module, o.fiches, numeroDocument(module, fiche));
      return lignes.length > 0 ? lignes : [fiche];
    },
    [module, o.fiches],
  );

  const fermer = (force = false) => {
    if (sale && !force) {
      setDialogueNonEnregistre(true);
      return;
    }
    setSaisie(null);
    setSale(false);
    setDialogueNonEnregistre(false);
  };

  const modifier = (f: (s: Saisie) => Saisie) => {
    setSaisie((s) => (s ? f(s) : s));
    setSale(true);
  };

  const alertes = useMemo(() => {
    if (!module || !saisie) return [];
    const tables: TablesStock | undefined = moduleStock && refModule ? { stock: moduleStock, stocks, reference: refModule, references } : undefined;
    return alertesStock(module, saisie, tables);
  }, [module, saisie, moduleStock, refModule, stocks, references]);

  const enregistrer = async (): Promise<boolean> => {
    if (!module || !saisie) return false;
    if (!o.peutEcrire) {
      o.signaler(MESSAGES_REFUS.enregistrement);
      return false;
    }
    const trouvees = validerSaisie(module, saisie);
    setErreurs(trouvees);
    if (Object.keys(trouvees).length > 0) {
      setDialogueNonEnregistre(false);
      return false;
    }
    const changement = changementSaisie(module, saisie);
    if ((changement.supprimees ?? []).length > 0 && !o.peutSupprimer) {
      o.signaler(MESSAGES_REFUS.suppression);
      return false;
    }
    setEnCours(true);
    try {
      const r = await enregistrerDocumentPar(o.acces, module.table, changement);
      if (!r.ok) {
        o.signaler(r.message ?? 'Enregistrement non appliqué.');
        setDialogueNonEnregistre(false);
        if (r.conflit) {
          setSaisie(null);
          setSale(false);
        }
        return false;
      }
      const n = saisie.lignes.length;
      o.signaler(r.message ?? `Document enregistré : ${n} ligne${n > 1 ? 's' : ''}.`);
      setSaisie(null);
      setSale(false);
      setDialogueNonEnregistre(false);
      await o.recharger();
      o.onDonneesModifiees?.();
      o.onEnregistre?.(r.records ?? []);
      return true;
    } catch (e) {
      o.signaler(`Enregistrement impossible : ${e instanceof Error ? e.message : String(e)}`);
      setDialogueNonEnregistre(false);
      return false;
    } finally {
      setEnCours(false);
    }
  };

  const requeteLignes = (lignes: readonly Fiche[]): RequeteDocument =>
    requeteDocumentLignes({ module: module!, lignes, references, structure: o.structure, devise: o.devise });
  const exporterLignes = (lignes: readonly Fiche[]) => {
    if (!module) return Promise.resolve();
    return o.exporter(() => requeteLignes(lignes), nomFichierDocumentLignes(module.id, numeroDocument(module, lignes[0] ?? {})));
  };

  // ----- Quote → sale -----
  const estDevis = (fiche: Fiche) => module?.lignes.transformation !== undefined && fiche.statut === module.lignes.transformation.depuis;
  const demanderTransformation = (fiche: Fiche) => {
    if (!o.peutEcrire) {
      o.signaler(MESSAGES_REFUS.modification);
      return;
    }
    const lignes = lignesDe(fiche);
    setTransformation({ lignes, paye: module ? totauxDocument(module.lignes, lignes).paye || '' : '' });
  };
  const transformer = async () => {
    const t = transformation;
    const regle = module?.lignes.transformation;
    if (!module || !t || !regle) return;
    const totaux = t.lignes.map((f) => nombre(f[module.lignes.total]));
    const total = totaux.reduce((a, b) => a + b, 0);
    const paye = Math.max(0, nombre(t.paye));
    const statut = statutTransformation(regle, total, paye);
    const parts = repartirPaiement(totaux, paye);
    const lignes = t.lignes.map((f, i) => ({
      fiche: { ...f, op_uuid: undefined, statut, [module.lignes.paye]: parts[i], [module.lignes.reste]: Math.max(0, totaux[i] - parts[i]) },
      versionBase: nombre(f.version_enregistrement) || 1,
    }));
    const r = await enregistrerDocumentPar(o.acces, module.table, { lignes });
    setTransformation(null);
    if (!r.ok) {
      o.signaler(r.message ?? 'Transformation non appliquée.');
      return;
    }
    o.signaler(`Devis ${numeroDocument(module, t.lignes[0])} transformé en facture (${statut}).`);
    await o.recharger();
    o.onDonneesModifiees?.();
  };

  // The shell's back closes the form (or asks first); its dialogs put themselves on the stack.
  useFermetureRetour(saisie !== null, () => fermer());

  // Another module, or another mode: the form goes.
  useEffect(() => {
    setSaisie(null);
    setSale(false);
    setTransformation(null);
  }, [o.config.id]);

  return {
    module,
    saisie,
    erreurs,
    alertes,
    enCours,
    dialogueNonEnregistre,
    setDialogueNonEnregistre,
    transformation,
    total: module && saisie ? totalSaisie(module, saisie) : 0,
    suggestions: references,
    refModule,
    ouvrirNouveau: () => module && ouvrir(nouvelleSaisie(module)),
    ouvrirDocument: (fiche: Fiche) => module && ouvrir(saisieDuDocument(module, lignesDe(fiche))),
    lignesDe,
    fermer,
    changerPartage: (cle: string, v: unknown) => modifier((s) => changerPartage(s, cle, v)),
    changerLigne: (n: number, cle: string, v: unknown) =>
      modifier((s) => (module ? changerLigne(module, s, n, cle, v, refModule ? { module: refModule, fiches: references } : undefined) : s)),
    changerPaye: (v: unknown) => modifier((s) => ({ ...s, paye: v === '' || v === null || v === undefined ? '' : Number(v) })),
    ajouter: () => modifier((s) => (module ? ajouterLigne(module, s) : s)),
    /**
     * A scanner's code, in the scan field or in line `ligne`'s article field: the line it lands on,
     * or undefined when no article has that code (said in the message line; the input stays).
     */
    scanner: (code: string, ligne?: number): number | undefined => {
      if (!module || !saisie || !refModule) return undefined;
      const r = scannerDansSaisie(module, saisie, code, { module: refModule, fiches: references }, ligne);
      if ('inconnu' in r) {
        o.signaler(messageCodeInconnu(code));
        return undefined;
      }
      modifier(() => r.saisie);
      return r.ligne;
    },
    retirer: (n: number) => modifier((s) => (module ? retirerLigne(module, s, n) : s)),
    enregistrer,
    exporterSaisie: () => (module && saisie ? exporterLignes(fichesSaisie(module, saisie)) : Promise.resolve()),
    /** For a line of a document of several lines, the sheet's preview, print and PDF make the whole document. */
    documentComplet: (fiche: Fiche) => {
      const lignes = lignesDe(fiche);
      if (!module || lignes.length < 2) return undefined;
      return {
        apercu: () => o.apercu?.(lignes, requeteLignes(lignes)),
        imprimer: () => o.imprimer?.(requeteLignes(lignes)) ?? Promise.resolve(),
        exporter: () => exporterLignes(lignes),
      };
    },
    estDevis,
    demanderTransformation,
    changerPayeTransformation: (v: unknown) => setTransformation((t) => (t ? { ...t, paye: v === '' ? '' : Number(v) } : t)),
    annulerTransformation: () => setTransformation(null),
    transformer,
  };
}

export type SaisieLignesEtat = ReturnType<typeof useSaisieLignes>;

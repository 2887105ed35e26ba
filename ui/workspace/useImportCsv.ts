/**
 * The CSV import of one workspace: the file checked in full first, its summary shown when it holds
 * anomalies (or codes already stored), then written as the user decided. The import itself
 * outlives the workspace (see importsEnCours); a summary left open when the workspace goes away
 * counts as cancelled.
 */
import { useCallback, useEffect, useRef, useState } from 'react';
import { MESSAGES_REFUS } from '../../app/accounts';
import { indexerCodes, MESSAGE_CSV_ILLISIBLE } from './csv/import';
import type { AccesDonnees } from './services/acces';
import { ecrireCsv, examinerCsv, messageTropVolumineux, OCTETS_MAX_CSV, type DecisionImport, type ResumeImport } from './services/csv';
import { importEnCours, lancerImport, suivreImport } from './services/importsEnCours';
import type { ModuleEspace } from './types';
import { EVENEMENT_RETOUR_MODULE } from './useEspaceModule';

export interface OptionsImportCsv {
  config: ModuleEspace;
  modeFormation: boolean;
  acces: AccesDonnees;
  peutEcrire: boolean;
  setMessage: (message: string) => void;
  recharger: () => Promise<void>;
  onDonneesModifiees?: () => void;
}

/** Progress texts at most this often: each one redraws the workspace. */
const INTERVALLE_PROGRESSION_MS = 250;

export function useImportCsv({ config, modeFormation, acces, peutEcrire, setMessage, recharger, onDonneesModifiees }: OptionsImportCsv) {
  // An import keeps running when the user leaves the module; whichever workspace of the module is
  // shown follows it, and gets the list reloaded and the final message when it ends.
  const cle = `${config.id}${modeFormation ? '-formation' : ''}`;
  const [actif, setActif] = useState(() => importEnCours(cle));
  const [resume, setResume] = useState<ResumeImport | null>(null);
  const decider = useRef<((d: DecisionImport | null) => void) | null>(null);
  const rechargerListe = useRef(recharger);
  rechargerListe.current = recharger;
  const notifier = useRef(onDonneesModifiees);
  notifier.current = onDonneesModifiees;

  // What opened the import ("Importer CSV"), to which the focus returns once it has ended, unless
  // the user has moved it meanwhile. In a narrow window the tools have closed: their toggle takes it.
  const ouvreur = useRef<HTMLElement | null>(null);
  const rendreFocus = () => {
    const actif = document.activeElement;
    if (actif && actif !== document.body) return;
    const el = ouvreur.current;
    ouvreur.current = null;
    // Once the end has been drawn, the button enabled again.
    setTimeout(() => {
      if (el?.isConnected && !(el as HTMLButtonElement).disabled) el.focus();
      else document.querySelector<HTMLElement>('.zelvar-outils-etroit > button')?.focus();
    }, 0);
  };
  const rendreFocusRef = useRef(rendreFocus);
  rendreFocusRef.current = rendreFocus;

  useEffect(
    () =>
      suivreImport(cle, (etat) => {
        setActif(etat.enCours);
        if (!etat.enCours && ouvreur.current) rendreFocusRef.current();
        if (etat.termine) void rechargerListe.current().then(() => setMessage(etat.message));
        else setMessage(etat.message);
      }),
    [cle, setMessage],
  );

  const repondre = useCallback((decision: DecisionImport | null) => {
    const d = decider.current;
    decider.current = null;
    setResume(null);
    d?.(decision);
  }, []);
  // Leaving the workspace with the summary open cancels; the back request closes it first.
  useEffect(() => () => repondre(null), [repondre, cle]);
  useEffect(() => {
    const surRetour = (e: Event) => {
      if (!decider.current) return;
      e.preventDefault();
      repondre(null);
    };
    window.addEventListener(EVENEMENT_RETOUR_MODULE, surRetour);
    return () => window.removeEventListener(EVENEMENT_RETOUR_MODULE, surRetour);
  }, [repondre]);

  const importer = (fichier: File) => {
    if (!peutEcrire) {
      setMessage(MESSAGES_REFUS.importCsv);
      return;
    }
    // Refused before a byte is read.
    if (fichier.size > OCTETS_MAX_CSV) {
      setMessage(messageTropVolumineux(fichier.size));
      return;
    }
    ouvreur.current = document.activeElement instanceof HTMLElement && document.activeElement !== document.body ? document.activeElement : null;
    lancerImport(cle, async (progression) => {
      let octets: Uint8Array;
      try {
        octets = new Uint8Array(await fichier.arrayBuffer());
      } catch {
        return { message: MESSAGE_CSV_ILLISIBLE, termine: false };
      }
      const existantes = indexerCodes(config, await acces.lire(config.table));
      const examen = await examinerCsv(config, octets, existantes, (lues) => progression(`Lecture du fichier CSV : ${lues} ligne(s)…`));
      if (!examen.ok) return { message: examen.message, termine: false };
      let decision: DecisionImport | null = { tout: true, choix: 'creer' };
      if (examen.resume.nbAnomalies > 0) {
        progression("Vérifiez le résumé avant d'importer.");
        decision = await new Promise<DecisionImport | null>((ok) => {
          decider.current = ok;
          setResume(examen.resume);
        });
      }
      if (!decision) return { message: 'Import CSV annulé : aucune ligne importée.', termine: false };
      let dernier = 0;
      const r = await ecrireCsv(config, octets, examen.resume, existantes, decision, acces, (faites, total) => {
        const maintenant = performance.now();
        if (maintenant - dernier < INTERVALLE_PROGRESSION_MS) return;
        dernier = maintenant;
        progression(`Import CSV en cours : ${faites} / ${total} ligne(s)…`);
      });
      if (r.termine) notifier.current?.();
      return r;
    });
  };

  return { importActif: actif, importer, resumeImport: resume, deciderImport: repondre };
}

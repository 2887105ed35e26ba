import { useCallback, useEffect, useRef, useState } from 'react';
import { MESSAGES_REFUS } from '../../app/accounts';
import { indexerCodes, MESSAGE_CSV_ILLISIBLE } from './csv/import';
import type { AccesDonnees } from './services/acces';
import { ecrireCsv, examinerCsv, exporterCsv, messageTropVolumineux, OCTETS_MAX_CSV, type DecisionImport, type ResumeImport } from './services/csv';
import type { OperationsHote } from './services/hote';
import { importEnCours, lancerImport, suivreImport } from './services/importsEnCours';
import type { Fiche, ModuleEspace } from './types';

/** Progress texts at most this often: each one redraws the workspace. */
const INTERVALLE_PROGRESSION_MS = 250;

/**
 * "CSV" and "Importer CSV" of the workspace. An import checks the whole file first, shows its
 * summary when it holds anomalies (or codes already stored), then writes it as the user decided.
 * It keeps running when the user leaves the module; whichever workspace of the module is shown
 * follows it, and gets the list reloaded and the final message when it ends. A summary left open
 * when the workspace goes away counts as cancelled.
 */
export function useCsvEspace(o: {
  config: ModuleEspace;
  modeFormation: boolean;
  acces: AccesDonnees;
  hote: OperationsHote;
  peutEcrire: boolean;
  signaler: (message: string) => void;
  recharger: () => Promise<void>;
  onDonneesModifiees?: () => void;
}) {
  const { config, signaler } = o;
  const cleImport = `${config.id}${o.modeFormation ? '-formation' : ''}`;
  const [importActif, setImportActif] = useState(() => importEnCours(cleImport));
  const [resume, setResume] = useState<ResumeImport | null>(null);
  const decider = useRef<((d: DecisionImport | null) => void) | null>(null);
  const rechargerListe = useRef(o.recharger);
  rechargerListe.current = o.recharger;
  const notifier = useRef(o.onDonneesModifiees);
  notifier.current = o.onDonneesModifiees;

  // What opened the import ("Importer CSV"), to which the focus returns once it has ended, unless
  // the user has moved it meanwhile (the button is disabled while it runs, so the dialog cannot
  // give it back itself). In a narrow window the tools have closed: their toggle takes it.
  const ouvreur = useRef<HTMLElement | null>(null);
  const rendreFocus = useRef(() => {
    const el = ouvreur.current;
    ouvreur.current = null;
    // Once the end has been drawn, the button enabled again.
    setTimeout(() => {
      const actif = document.activeElement;
      if (actif && actif !== document.body) return;
      if (el?.isConnected && !(el as HTMLButtonElement).disabled) el.focus();
      else document.querySelector<HTMLElement>('.zelvar-outils-etroit > button')?.focus();
    }, 0);
  });

  useEffect(
    () =>
      suivreImport(cleImport, (etat) => {
        setImportActif(etat.enCours);
        if (!etat.enCours && ouvreur.current) rendreFocus.current();
        if (etat.termine) void rechargerListe.current().then(() => signaler(etat.message));
        else signaler(etat.message);
      }),
    [cleImport, signaler],
  );

  const deciderImport = useCallback((decision: DecisionImport | null) => {
    const d = decider.current;
    decider.current = null;
    setResume(null);
    d?.(decision);
  }, []);
  useEffect(() => () => deciderImport(null), [deciderImport, cleImport]);

  return {
    importActif,
    resumeImport: resume,
    deciderImport,
    exporter: async (affichees: Fiche[]) => {
      if (affichees.length === 0) return;
      signaler(await exporterCsv(config, affichees, o.hote.enregistrerFichier, o.hote.texteEnBase64));
    },
    importer: (fichier: File) => {
      if (!o.peutEcrire) {
        signaler(MESSAGES_REFUS.importCsv);
        return;
      }
      // Refused before a byte is read.
      if (fichier.size > OCTETS_MAX_CSV) {
        signaler(messageTropVolumineux(fichier.size));
        return;
      }
      const actif = document.activeElement;
      ouvreur.current = actif instanceof HTMLElement && actif !== document.body ? actif : null;
      lancerImport(cleImport, async (progression) => {
        let octets: Uint8Array;
        try {
          octets = new Uint8Array(await fichier.arrayBuffer());
        } catch {
          return { message: MESSAGE_CSV_ILLISIBLE, termine: false };
        }
        const existantes = indexerCodes(config, await o.acces.lire(config.table));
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
        const r = await ecrireCsv(config, octets, examen.resume, existantes, decision, o.acces, (faites, total) => {
          const maintenant = performance.now();
          if (maintenant - dernier < INTERVALLE_PROGRESSION_MS) return;
          dernier = maintenant;
          progression(`Import CSV en cours : ${faites} / ${total} ligne(s)…`);
        });
        if (r.termine) notifier.current?.();
        return r;
      });
    },
  };
}

export type CsvEspace = ReturnType<typeof useCsvEspace>;

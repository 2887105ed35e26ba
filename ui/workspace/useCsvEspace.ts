import { useEffect, useRef, useState } from 'react';
import { MESSAGES_REFUS } from '../../app/accounts';
import { MESSAGE_CSV_ILLISIBLE } from './csv/import';
import type { AccesDonnees } from './services/acces';
import { exporterCsv, importerCsv } from './services/csv';
import type { OperationsHote } from './services/hote';
import { importEnCours, lancerImport, suivreImport } from './services/importsEnCours';
import type { Fiche, ModuleEspace } from './types';

/**
 * "CSV" and "Importer CSV" of the workspace. An import keeps running when the user leaves the
 * module; whichever workspace of the module is shown follows it, and gets the list reloaded and
 * the final message when it ends.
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
  const rechargerListe = useRef(o.recharger);
  rechargerListe.current = o.recharger;
  useEffect(
    () =>
      suivreImport(cleImport, (etat) => {
        setImportActif(etat.enCours);
        if (etat.termine) void rechargerListe.current().then(() => signaler(etat.message));
        else signaler(etat.message);
      }),
    [cleImport, signaler],
  );

  return {
    importActif,
    exporter: async (affichees: Fiche[]) => {
      if (affichees.length === 0) return;
      signaler(await exporterCsv(config, affichees, o.hote.enregistrerFichier, o.hote.texteEnBase64));
    },
    importer: (fichier: File) => {
      if (!o.peutEcrire) {
        signaler(MESSAGES_REFUS.importCsv);
        return;
      }
      lancerImport(cleImport, async (progression) => {
        let octets: ArrayBuffer;
        try {
          octets = await fichier.arrayBuffer();
        } catch {
          return { message: MESSAGE_CSV_ILLISIBLE, termine: false };
        }
        const r = await importerCsv(config, octets, o.acces, (faites, total) =>
          progression(`Import CSV en cours : ${faites} / ${total} ligne(s)…`),
        );
        if (r.termine) o.onDonneesModifiees?.();
        return r;
      });
    },
  };
}

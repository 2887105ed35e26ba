import type { ProfilOrganisation } from '../../../app/accounts';
import { chercherCode, messageCodeInconnu } from '../regles/scan';
import type { ListeEspace } from '../liste/useListeEspace';
import type { EspaceModuleEtat } from '../useEspaceModule';
import type { Fiche, ModuleEspace } from '../types';
import { ActionsTicket } from './ActionsTicket';

/**
 * The counter's tools of a workspace: a record's receipt buttons, and Enter in the search box as a
 * barcode scanner sends it (an exact code opens its record; several matches stay as the filtered
 * list; a code that matches nothing says so).
 */
export function outilsCaisse({ config, e, liste, structure, devise, caissier }: {
  config: ModuleEspace;
  e: EspaceModuleEtat;
  liste: ListeEspace;
  structure: Partial<ProfilOrganisation>;
  devise: string;
  caissier: string;
}) {
  return {
    ticket: (fiche: Fiche) => (
      <ActionsTicket
        module={config}
        fiche={fiche}
        fiches={e.fiches}
        tablesReferencees={e.tablesReferencees}
        structure={structure}
        devise={devise}
        caissier={caissier}
        signaler={e.setMessage}
      />
    ),
    validerRecherche: (code: string) => {
      const trouve = chercherCode(code, e.fiches, config.champs[0]?.cle ?? '');
      if (trouve.genre === 'unique') e.ouvrirFiche(trouve.fiche);
      else if (trouve.genre === 'aucune' && code.trim() !== '' && liste.affichees.length === 0) e.setMessage(messageCodeInconnu(code));
    },
  };
}

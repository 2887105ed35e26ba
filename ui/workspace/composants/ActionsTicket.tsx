import { useState } from 'react';
import { estDansHoteBureau } from '../../../app/hote/hote';
import { moduleParTable } from '../../../app/definitions/modules';
import {
  donneesTicket,
  enregistrerTicket,
  envoyerTicket,
  lignesDuDocument,
  lirePreferencesTicket,
  lireStructure,
  type StructureDocument,
} from '../../../documents';
import type { Fiche, ModuleEspace } from '../types';

/**
 * A sale's counter receipt: "Ticket de caisse" makes the narrow PDF of its whole document and saves
 * it (in a browser, a download the browser prints); in the desktop window "Imprimer le ticket"
 * sends it to this computer's receipt printer, or to the system's print dialog.
 */
export function ActionsTicket({
  module,
  fiche,
  fiches,
  tablesReferencees,
  structure,
  devise,
  caissier,
  signaler,
}: {
  module: ModuleEspace;
  fiche: Fiche;
  fiches: readonly Fiche[];
  tablesReferencees: Readonly<Record<string, readonly Fiche[]>>;
  structure: StructureDocument;
  devise: string;
  caissier: string;
  signaler: (message: string) => void;
}) {
  const [enCours, setEnCours] = useState(false);
  const ticket = module.ticket;
  if (!ticket) return null;
  const donnees = () => {
    const reference = module.champs.find((c) => c.cle === ticket.article)?.reference ?? '';
    const preferences = lirePreferencesTicket();
    return {
      donnees: donneesTicket(lignesDuDocument(fiche, fiches, ticket.numero), {
        module: { ...module, ticket },
        references: tablesReferencees[reference] ?? [],
        cleCodeReference: moduleParTable(reference)?.champs[0]?.cle ?? '',
        structure: lireStructure(structure),
        devise,
        caissier,
        largeurMm: preferences.largeurMm,
      }),
      imprimante: preferences.imprimante,
    };
  };
  const lancer = async (action: () => Promise<{ message: string }>) => {
    setEnCours(true);
    try {
      signaler((await action()).message);
    } finally {
      setEnCours(false);
    }
  };
  return (
    <>
      <button type="button" className="zelvar-bouton" data-testid="bouton-ticket" disabled={enCours} onClick={() => void lancer(() => enregistrerTicket(donnees().donnees))}>
        Ticket de caisse
      </button>
      {estDansHoteBureau() && (
        <button
          type="button"
          className="zelvar-bouton"
          data-testid="bouton-imprimer-ticket"
          disabled={enCours}
          onClick={() =>
            void lancer(() => {
              const { donnees: d, imprimante } = donnees();
              return envoyerTicket(d, imprimante);
            })
          }
        >
          Imprimer le ticket
        </button>
      )}
    </>
  );
}

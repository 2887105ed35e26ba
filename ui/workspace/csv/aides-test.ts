import type { AccesDonnees } from '../services/acces';
import { ecrireCsv, examinerCsv, type DecisionImport } from '../services/csv';
import type { Fiche, ModuleEspace } from '../types';

/** A store of the import's own shape that keeps what it is given. */
export function accesGroupeMemoire(): AccesDonnees & { ecrites: Fiche[] } {
  const ecrites: Fiche[] = [];
  return {
    ecrites,
    lire: async () => [...ecrites],
    enregistrer: async (_t, fiche) => {
      ecrites.push(fiche);
      return { ok: true, record: fiche };
    },
    supprimer: async () => ({ ok: true }),
    enregistrerGroupe: async (_t, lots) => {
      let creees = 0;
      let modifiees = 0;
      for (const lot of lots) {
        for (const f of lot) {
          if (f.id === undefined) creees++;
          else modifiees++;
          ecrites.push(f);
        }
      }
      return { creees, modifiees };
    },
  };
}

/** A file examined, then written as decided, through the real import path: the records handed to the store and the message. */
export async function importerTexte(
  module: ModuleEspace,
  contenu: string | Uint8Array,
  decision: DecisionImport = { tout: true, choix: 'creer' },
  existantes: ReadonlyMap<string, Fiche> = new Map(),
): Promise<{ fiches: Fiche[]; message: string }> {
  const octets = typeof contenu === 'string' ? new TextEncoder().encode(contenu) : contenu;
  const examen = await examinerCsv(module, octets, existantes);
  if (!examen.ok) return { fiches: [], message: examen.message };
  const acces = accesGroupeMemoire();
  const r = await ecrireCsv(module, octets, examen.resume, existantes, decision, acces);
  return { fiches: acces.ecrites, message: r.message };
}

import { texteChamp } from '../../../app/format';
import type { Fiche, ModuleEspace } from '../types';

/** The WhatsApp summary of a record: a bold title line, then one line per filled field. */
export function texteWhatsApp(
  module: Pick<ModuleEspace, 'objetCentral' | 'champs'>,
  fiche: Fiche,
  nomOrganisme: string,
  devise: string,
): string {
  const lignes = [`*${nomOrganisme} — ${module.objetCentral}*`];
  for (const champ of module.champs) {
    const v = fiche[champ.cle];
    if (v === undefined || v === null || String(v).trim() === '') continue;
    lignes.push(`- ${champ.libelle} : ${texteChamp(v, champ, devise)}`);
  }
  return lignes.join('\n');
}

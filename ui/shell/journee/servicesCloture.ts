/** The day's close: writing it, reading back a closed day and its later changes, its A4 report. */
import type { ProfilOrganisation } from '../../../app/accounts';
import type { Fiche } from '../../../app/definitions/types';
import { formaterMontant } from '../../../app/format';
import { enregistrerContenu } from '../../../app/hote/hote';
import {
  bilanCloture,
  cibleCloture,
  detailsCloture,
  libelleEcart,
  lireBilan,
  modificationsApresCloture,
  texteModification,
  type BilanCloture,
  type ChiffresCloture,
} from '../../../app/journee';
import { cloturerJournee, lireClotures, lireFiche, lireJournalDepuis, type EntreeJournal } from '../../../app/store';
import { exporterPdf, rendrePdf, type RequeteDocument } from '../../../documents';
import { ROLES, TABLES, numeroPieceCaisse } from './donneesJournee';

export interface ClotureLue {
  entree: EntreeJournal;
  bilan: BilanCloture;
  /** The changes the day's records received after the close. */
  modifications: string[];
}

/** Closes the day: the difference's cash-book record (when there is one) and the journal entry, in one transaction. */
export function cloturer(chiffres: ChiffresCloture, especesComptees: number, utilisateur: string): Promise<EntreeJournal> {
  if (!ROLES || !TABLES) return Promise.reject(new Error('Modules de la journée introuvables.'));
  const c = ROLES.caisse;
  const ecart = especesComptees - chiffres.especesAttendues;
  return cloturerJournee(
    {
      cible: cibleCloture(chiffres.jour),
      details: (precedentes) =>
        detailsCloture(bilanCloture(chiffres, especesComptees, precedentes.flatMap((e) => lireBilan(e.details) ?? []))),
      ecart:
        ecart === 0
          ? undefined
          : {
              table: TABLES.caisse,
              fiche: {
                [c.numero]: numeroPieceCaisse(),
                [c.date]: chiffres.jour,
                [c.type]: c.typeEcart,
                [c.libelle]: libelleEcart(chiffres.jour),
                [c.mode]: c.modeEspeces,
                [c.entree]: ecart > 0 ? ecart : 0,
                [c.sortie]: ecart < 0 ? -ecart : 0,
                statut: c.statutValide,
                est_exemple: false,
              },
            },
    },
    utilisateur,
  );
}

/** A closed day as the journal holds it, with the changes made since, or undefined when the day is open. */
export async function lireCloture(jour: string): Promise<ClotureLue | undefined> {
  const entree = (await lireClotures()).find((e) => e.cible === cibleCloture(jour));
  return entree ? lireClotureDe(entree) : undefined;
}

export async function lireClotureDe(entree: EntreeJournal): Promise<ClotureLue | undefined> {
  const bilan = lireBilan(entree.details);
  if (!bilan || !ROLES || !TABLES) return undefined;
  const tables = TABLES;
  const suite = await lireJournalDepuis(entree);
  const cibles = [...new Set(suite.map((e) => e.cible))].filter((c) => c.startsWith(`${tables.ventes}:`) || c.startsWith(`${tables.caisse}:`));
  const fiches = new Map<string, Fiche>();
  for (const cible of cibles) {
    const [table, id] = [cible.slice(0, cible.indexOf(':')), cible.slice(cible.indexOf(':') + 1)];
    const f = await lireFiche(table, id);
    if (f) fiches.set(cible, f);
  }
  return { entree, bilan, modifications: modificationsApresCloture(suite, bilan.jour, fiches, ROLES, tables).map(texteModification) };
}

const quand = (e: EntreeJournal) => e.horodatage.replace('T', ' ').slice(0, 16);

/** The A4 closing report. */
export function requeteCloture(lue: ClotureLue, structure: Partial<ProfilOrganisation>, devise: string): RequeteDocument {
  const { bilan: b, entree } = lue;
  const m = (n: number) => formaterMontant(n, devise);
  const lignes: string[][] = [
    ...b.ventesParMode.map((l) => [`Ventes encaissées — ${l.mode}`, m(l.montant)]),
    ['Recouvrements de crédits', m(b.recouvrements)],
    ...b.entreesParMode.map((l) => [`Entrées de caisse — ${l.mode}`, m(l.montant)]),
    ...b.sortiesParMode.map((l) => [`Sorties de caisse — ${l.mode}`, m(l.montant)]),
    ['Total encaissé', m(b.totalEncaisse)],
    ['Total des sorties', m(b.totalSorties)],
    ['Espèces attendues', m(b.especesAttendues)],
    ['Espèces comptées', m(b.especesComptees)],
    ['Écart de caisse', m(b.ecart)],
    [`Cumul des ${b.joursClotures} journées clôturées`, m(b.cumulEncaisse)],
    ['Clôturée le', `${quand(entree)} UTC par ${entree.utilisateur}`],
    ['Empreinte SHA-256', entree.hash_courant.slice(0, 16)],
    ...(lue.modifications.length > 0 ? [['Modifiée après clôture', `${lue.modifications.length} changement(s)`], ...lue.modifications.map((t) => ['', t])] : []),
  ];
  return {
    titre: `Clôture de caisse du ${b.jour}`,
    reference: entree.cible,
    dateDocument: b.jour,
    structure,
    entetes: ['Rubrique', 'Montant'],
    lignes,
    alignements: ['left', 'right'],
    largeursColonnes: ['55%', '45%'],
    signable: true,
    orientation: 'portrait',
  };
}

/** Renders and saves the report; the message to show. */
export async function enregistrerRapport(lue: ClotureLue, structure: Partial<ProfilOrganisation>, devise: string): Promise<string> {
  const r = await exporterPdf(() => requeteCloture(lue, structure, devise), `cloture-caisse-${lue.bilan.jour.replace(/\//g, '-')}-${Date.now()}.pdf`, {
    sauvegarder: enregistrerContenu,
    rendre: rendrePdf,
  });
  return r.message;
}

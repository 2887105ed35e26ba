import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { resumeJournal } from './aides-test';
import {
  cloturerJournee,
  DonneesChangees,
  enregistrerEnsemble,
  enregistrerFiche,
  JourneeDejaCloturee,
  lireFiche,
  lireTable,
  lireTablePartagee,
  supprimerBase,
  verifierJournal,
} from './index';

const V = 'ventes_quincaillerie';
const C = 'caisse_quincaillerie';

beforeEach(supprimerBase);

describe('enregistrerEnsemble', () => {
  it('saves documents and the cash book together, each a journaled version, and the memory copy follows', async () => {
    const f = await enregistrerFiche(V, { numero_facture: 'F1', montant_verse: 0, reste_a_payer: 5000 }, 'gerant');
    await lireTablePartagee(C);
    const [paye, piece] = await enregistrerEnsemble(
      [
        { table: V, fiche: { ...f, montant_verse: 5000, reste_a_payer: 0 } },
        { table: C, fiche: { libelle_operation: 'Recouvrement', montant_entree: 5000 } },
      ],
      'gerant',
      'Recouvrement Kodjo',
    );
    expect(paye).toMatchObject({ version_enregistrement: 2, reste_a_payer: 0 });
    expect((await lireTable(C)).map((x) => x.id)).toEqual([piece!.id]);
    expect((await resumeJournal()).slice(1)).toEqual([
      `MODIFICATION ${V}:${f.id} version=2; Recouvrement Kodjo gerant`,
      `CREATION ${C}:${piece!.id} version=1; Recouvrement Kodjo gerant`,
    ]);
    expect(await verifierJournal()).toMatchObject({ intact: true, total: 3 });
  });

  it('writes nothing when a document changed since it was read', async () => {
    const f = await enregistrerFiche(V, { reste_a_payer: 5000 }, 'gerant');
    await enregistrerFiche(V, { id: f.id, reste_a_payer: 1000 }, 'autre');
    await expect(
      enregistrerEnsemble([{ table: C, fiche: { montant_entree: 5000 } }, { table: V, fiche: { ...f, reste_a_payer: 0 } }], 'gerant'),
    ).rejects.toBeInstanceOf(DonneesChangees);
    expect(await lireTable(C)).toEqual([]);
    expect((await lireFiche(V, f.id))?.reste_a_payer).toBe(1000);
  });

  it('leaves every table as it was when a later write fails', async () => {
    const f = await enregistrerFiche(V, { reste_a_payer: 5000 }, 'gerant');
    await expect(
      enregistrerEnsemble([{ table: V, fiche: { ...f, reste_a_payer: 0 } }, { table: 'table_inconnue', fiche: {} }], 'gerant'),
    ).rejects.toThrow();
    expect((await lireFiche(V, f.id))?.version_enregistrement).toBe(1);
    expect(await resumeJournal()).toHaveLength(1);
  });
});

describe('cloturerJournee', () => {
  const demande = (cible: string, ecart?: number) => ({
    cible,
    details: (precedents: readonly { details: string }[]) => `precedents=${precedents.map((p) => p.details).join('+')}`,
    ecart: ecart ? { table: C, fiche: { libelle_operation: 'Écart', montant_sortie: ecart } } : undefined,
  });

  it('closes a day once, with its difference and the earlier closes handed to its details', async () => {
    await cloturerJournee(demande('cloture:04/01/2027'), 'gerant');
    const e = await cloturerJournee(demande('cloture:05/01/2027', 500), 'gerant');
    expect(e.details).toBe('precedents=precedents=');
    await expect(cloturerJournee(demande('cloture:05/01/2027', 700), 'autre')).rejects.toBeInstanceOf(JourneeDejaCloturee);
    await expect(cloturerJournee(demande('cloture:05/01/2027'), 'autre')).rejects.toThrow(/Journée déjà clôturée le .* par gerant/);
    expect((await lireTable(C)).map((f) => f.montant_sortie)).toEqual([500]);
    const resume = await resumeJournal();
    expect(resume.map((l) => l.split(' ')[0])).toEqual(['CLOTURE_CAISSE', 'CREATION', 'CLOTURE_CAISSE']);
    expect(await verifierJournal()).toMatchObject({ intact: true, total: 3 });
  });
});

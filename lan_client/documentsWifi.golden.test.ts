/**
 * The documents the LAN service sends and takes, as pinned by lan_client/golden/ (the host's tests
 * check the service against the same files): assigning each file to the page's type fails the type
 * check when they part, and the page's readers give back what the service sent.
 */
import { describe, expect, it } from 'vitest';
import erreurEnregistrement from './golden/erreur-enregistrement.json';
import erreurRole from './golden/erreur-role.json';
import erreurSession from './golden/erreur-session.json';
import acceptee from './golden/mutation-acceptee.json';
import conflit from './golden/mutation-conflit.json';
import suppression from './golden/mutation-delete.json';
import rejouee from './golden/mutation-rejouee.json';
import supprimee from './golden/mutation-supprimee.json';
import upsert from './golden/mutation-upsert.json';
import instantane from './golden/snapshot.json';
import statut from './golden/statut.json';
import tirage from './golden/tirage.json';
import type { FicheStockee } from '../app/store';
import { estCompte } from './collaborateur/client';
import { miroirDepuisInstantane } from './collaborateur/miroir';
import { construireOperation, corpsMutation, type Changement } from './collaborateur/operation';
import { resultatInstantane, resultatMutation, type ReponseBrute } from './collaborateur/reponse';
import { lireStatut, lireTirage, type DocumentStatutWifi, type DocumentTirage } from './documentsWifi';

const statutType: DocumentStatutWifi = statut;
const tirageType: DocumentTirage = tirage;

function reponse(code: number, corps: unknown): ReponseBrute {
  return { statut: code, typeContenu: 'application/json; charset=utf-8', corps: JSON.stringify(corps) };
}

describe('documents du service Wi-Fi', () => {
  it('the status and the pull read as the service sent them', () => {
    const { port_precedent: _aucun, ...garde } = statutType;
    expect(lireStatut(JSON.stringify(statut))).toEqual(garde);
    expect(lireStatut(JSON.stringify({ ...statut, port_precedent: 47_821 })).port_precedent).toBe(47_821);
    expect(lireTirage(JSON.stringify(tirage))).toEqual(tirageType);
    expect(lireStatut(JSON.stringify({ ...statut, stockage: { ok: false, erreur: erreurEnregistrement.erreur, fichier_illisible: '' } })).stockage)
      .toEqual({ ok: false, erreur: erreurEnregistrement.erreur, fichier_illisible: '' });
  });

  it('the snapshot gives the account and the tables', () => {
    const lu = resultatInstantane(reponse(200, instantane));
    expect(lu.ok).toBe(true);
    expect(estCompte(instantane.compte)).toBe(true);
    const miroir = miroirDepuisInstantane(instantane.tables, []);
    expect(miroir?.catalogue_quincaillerie).toEqual(instantane.tables.catalogue_quincaillerie);
    expect(miroir?.ventes_quincaillerie).toEqual(instantane.tables.ventes_quincaillerie);
  });

  it('the page sends the mutations the service takes', () => {
    const quand = new Date(upsert.cree_le);
    const changementUpsert: Changement = {
      type: 'upsert',
      table: upsert.table,
      record: upsert.record as FicheStockee,
      base_version: upsert.base_version,
    };
    expect(corpsMutation(construireOperation(changementUpsert, 'c-gest', quand, () => 'inutilise'), false)).toEqual(upsert);
    const changementSuppression: Changement = { type: 'delete', table: suppression.table, id: suppression.id };
    expect(corpsMutation(construireOperation(changementSuppression, 'c-gest', quand, () => suppression.op_uuid), false))
      .toEqual(suppression);
  });

  it.each([
    ['accepted', 200, acceptee, 'accepte'],
    ['replayed', 200, rejouee, 'accepte'],
    ['deleted', 200, supprimee, 'accepte'],
    ['conflict', 409, conflit, 'conflit'],
    ['session', 401, erreurSession, 'revoque'],
    ['role', 403, erreurRole, 'refuse'],
    ['disk', 503, erreurEnregistrement, 'horsLigne'],
  ] as const)('the %s answer means what the service meant', (_cas, code, corps, issue) => {
    const lu = resultatMutation(reponse(code, corps));
    expect(lu.issue).toBe(issue);
    if ('erreur' in corps && lu.issue !== 'accepte') expect(lu.erreur).toBe(corps.erreur);
    if (lu.issue === 'conflit') expect(lu.current).toEqual(conflit.current);
  });
});

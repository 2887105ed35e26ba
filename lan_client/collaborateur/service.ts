/**
 * The LAN service's calls, as the collaborator's page makes them. Every call goes through one
 * transport that turns HTTP into a `ReponseBrute` and never throws, so that what an answer means is
 * decided in one place (`reponse.ts`) and the calls can be driven without a browser.
 */

import { corpsMutation, type OperationFile } from './operation';
import { normaliserIdentifiant } from '../../app/accounts/compte';
import { lireReponse, resultatInstantane, resultatMutation, type CorpsService, type ReponseBrute, type ResultatInstantane, type ResultatMutation } from './reponse';

export interface OptionsRequete {
  corps?: unknown;
  jeton?: string;
}

export type Transport = (methode: 'GET' | 'POST', chemin: string, options?: OptionsRequete) => Promise<ReponseBrute>;

/** HTTP through `fetch`, same origin as the page unless `origine` is given; nothing cached. */
export function transportFetch(origine = ''): Transport {
  return async (methode, chemin, options = {}) => {
    const entetes: Record<string, string> = { Accept: 'application/json' };
    if (options.jeton !== undefined) entetes.Authorization = `Bearer ${options.jeton}`;
    if (options.corps !== undefined) entetes['Content-Type'] = 'application/json';
    try {
      const r = await fetch(origine + chemin, {
        method: methode,
        headers: entetes,
        cache: 'no-store',
        body: options.corps === undefined ? undefined : JSON.stringify(options.corps),
      });
      return { statut: r.status, typeContenu: r.headers.get('content-type') ?? '', corps: await r.text() };
    } catch {
      // Refused connection, cut answer, no route: all the same to the caller.
      return { reseau: true };
    }
  };
}

/** The service's JSON whatever its status, or null when the service did not answer. */
async function json(transport: Transport, methode: 'GET' | 'POST', chemin: string, options?: OptionsRequete): Promise<CorpsService | null> {
  const lue = lireReponse(await transport(methode, chemin, options));
  return lue.service ? lue.json : null;
}

export function demanderInfo(transport: Transport): Promise<ReponseBrute> {
  return transport('GET', '/api/wifi/info');
}

export function rejoindre(transport: Transport, code: string, device_label: string): Promise<CorpsService | null> {
  return json(transport, 'POST', '/api/wifi/rejoindre', { corps: { code: code.trim(), device_label } });
}

export function demanderSel(transport: Transport, identifiant: string): Promise<CorpsService | null> {
  return json(transport, 'GET', `/api/wifi/salt?identifiant=${encodeURIComponent(normaliserIdentifiant(identifiant))}`);
}

export interface ChampsConnexion {
  identifiant: string;
  pin_hash_hex: string;
  mot_de_passe_hash_hex: string;
  code_invite: string;
  nouveau_sel_hex: string;
  nouveau_pin_hash_hex: string;
  nouveau_mdp_hash_hex: string;
  device_label: string;
}

export function seConnecter(transport: Transport, champs: ChampsConnexion): Promise<CorpsService | null> {
  return json(transport, 'POST', '/api/wifi/login', { corps: champs });
}

export async function telechargerInstantane(transport: Transport, jeton: string): Promise<ResultatInstantane> {
  return resultatInstantane(await transport('GET', '/api/wifi/snapshot', { jeton }));
}

export async function envoyerMutation(transport: Transport, jeton: string, operation: OperationFile, force: boolean): Promise<ResultatMutation> {
  return resultatMutation(await transport('POST', '/api/wifi/mutate', { jeton, corps: corpsMutation(operation, force) }));
}

/** Tells the service the session ends; its answer changes nothing here. */
export async function seDeconnecter(transport: Transport, jeton: string): Promise<void> {
  await transport('POST', '/api/wifi/logout', { jeton });
}

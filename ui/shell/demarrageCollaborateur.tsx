import type { ResultatDetection } from '../../lan_client/collaborateur/detection';
import { AppCollaborateur } from './AppCollaborateur';
import { afficherRacine } from './racine';

export function demarrerCollaborateur(detection: ResultatDetection): void {
  afficherRacine(<AppCollaborateur detection={detection} />);
}

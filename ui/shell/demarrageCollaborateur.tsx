import type { ResultatDetection } from '../../lan_client/collaborateur/detection';
import type { RepriseAnticipee } from '../../lan_client/collaborateur/reprise';
import { AppCollaborateur } from './AppCollaborateur';
import { afficherRacine } from './racine';

export function demarrerCollaborateur(detection: ResultatDetection, reprise: RepriseAnticipee | null = null): void {
  afficherRacine(<AppCollaborateur detection={detection} reprise={reprise} />);
}

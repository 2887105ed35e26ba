/** Who this application is: shown in titles, written into backups, snapshots and file names. */
export interface IdentiteApplication {
  nom: string;
  finalite: string;
  identifiantPaquet: string;
  codeProduit: string;
  version: string;
}

export const APPLICATION: Readonly<IdentiteApplication> = Object.freeze({
  nom: 'ZELVAR Ferrolia',
  finalite:
    'Pilotez hors ligne votre quincaillerie de quartier : catalogue matériaux et outillage (ciment, tôles, clous, peinture, plomberie), ventes comptoir et devis artisans, stocks dépôt, achats grossistes et caisse journalière.',
  identifiantPaquet: 'com.zelvar.ferrolia',
  codeProduit: 'FRL',
  version: '1.0.1',
});

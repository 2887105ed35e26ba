// Counts grouped by three the French way ("1 234"); the formatter is made on first use.
let groupement: Intl.NumberFormat | undefined;
const compte = (n: number) => (groupement ??= new Intl.NumberFormat('fr-FR', { maximumFractionDigits: 0 })).format(n);

/** The texts the backup, the sync package and the conflict dialog show. */
export const MESSAGES_ECHANGE = {
  phraseTropCourte: 'La phrase secrète doit contenir au moins 6 caractères.',
  phraseSauvegardeTropCourte: 'La phrase de sauvegarde doit contenir au moins 6 caractères.',
  sauvegardeInvalide: 'Phrase secrète incorrecte ou fichier de sauvegarde invalide.',
  sauvegardeTropRecente:
    "Sauvegarde créée par une version plus récente de Ferrolia : mettez l'application à jour pour la restaurer.",
  echecSauvegarde: 'Échec de la sauvegarde.',
  phrasesDifferentes: 'Les deux phrases secrètes ne correspondent pas.',
  /** "Restaurer remplacera les 5 modules : 1 234 fiches actuelles, dont 12 créées après cette sauvegarde" */
  apercuRestauration: (modules: number, fiches: number, posterieures: number) =>
    `Restaurer remplacera ${modules > 1 ? `les ${compte(modules)} modules` : 'le module'} : ` +
    `${compte(fiches)} ${fiches > 1 ? 'fiches actuelles' : 'fiche actuelle'}` +
    (posterieures > 0 ? `, dont ${compte(posterieures)} ${posterieures > 1 ? 'créées' : 'créée'} après cette sauvegarde` : ''),
  sauvegardeCreee: (message: string) => `Sauvegarde chiffrée AES-256-GCM créée. ${message}`,
  sauvegardeRestauree: (tables: number, lignes: number) =>
    `Sauvegarde restaurée : ${tables} module(s), ${lignes} fiche(s).`,
  paquetInvalide: 'Fichier de synchronisation invalide.',
  paquetTropRecent:
    "Paquet créé par une version plus récente de Ferrolia : mettez l'application à jour pour l'importer.",
  paquetExporte: (suppressions: number, message: string) =>
    `Paquet de synchronisation exporté (incluant ${suppressions} suppression(s)). ${message}`,
  synchronisation: (a: number, r: number, s: number, c: number) =>
    `Synchronisation : ${a} ajouté(s), ${r} mis à jour, ${s} supprimé(s), ${c} conflit(s) à arbitrer.`,
  conflitResolu: (id: string, choix: 'local' | 'distant') =>
    `Conflit résolu sur ${id.slice(0, 10)} (${choix === 'local' ? 'version locale conservée' : 'version distante appliquée'}).`,
  conflitChange: (id: string) =>
    `La fiche ${id.slice(0, 10)} a changé entre-temps : comparez de nouveau avant de choisir.`,
  conflitSupprime: (id: string) => `La fiche ${id.slice(0, 10)} a été supprimée entre-temps : conflit abandonné.`,
} as const;

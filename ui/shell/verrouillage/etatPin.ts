/** The status line under the lock screen's PIN dots. */
export function texteEtatPin(chiffres: number, verificationEnCours: boolean): string {
  if (verificationEnCours) return 'Vérification sécurisée…';
  if (chiffres <= 0) return 'Saisissez vos 6 chiffres';
  if (chiffres >= 6) return 'PIN complet — prêt à déverrouiller';
  return `${chiffres} / 6 chiffres saisis`;
}

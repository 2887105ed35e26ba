/** PIN fields keep digits only, at most six of them, whatever is typed or pasted. */
export function filtrerPin(saisie: string): string {
  return saisie.replace(/\D/g, '').slice(0, 6);
}

export function estPinComplet(pin: string): boolean {
  return /^\d{6}$/.test(pin);
}

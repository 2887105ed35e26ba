/** The shop's day: figures of the day, credits and debts, the cash close. Pure rules over records. */
export * from './retenues';
export * from './chiffres';
export * from './parties';
export * from './cloture';
export * from './serie';
export * from './reglements';
export * from './bilanCloture';

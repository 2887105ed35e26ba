import Dexie from 'dexie';
import { describe, expect, it } from 'vitest';
import { ErreurStockage, versErreurStockage } from './erreurs';

// Dexie's error classes, as it throws them (their constructors are not in its type declarations).
const dexie = Dexie as unknown as Record<'AbortError' | 'OpenFailedError' | 'DatabaseClosedError', new (message: string, interne?: unknown) => Error>;

const PLEIN = 'Espace disque insuffisant : libérez de la place puis réessayez.';
const AUTRE_FENETRE = "Base locale inaccessible, peut-être ouverte dans une autre fenêtre de l'application : fermez les autres fenêtres puis réessayez.";
const FERMEE = "Base locale fermée : rechargez l'application puis réessayez.";
const PAR_DEFAUT = "Échec de l'accès à la base locale : réessayez, puis redémarrez l'application si l'erreur persiste.";

describe('storage errors in the shop\'s words, the engine\'s name in the details only', () => {
  it.each([
    ['a full disk in Chromium', new DOMException('Quota exceeded', 'QuotaExceededError'), PLEIN, 'QuotaExceededError : Quota exceeded'],
    ['a full disk in WebKit (the transaction aborted)', new DOMException('Transaction aborted', 'AbortError'), PLEIN, 'AbortError : Transaction aborted'],
    ['a full disk wrapped by Dexie', new dexie.AbortError('Transaction aborted', new DOMException('plein', 'QuotaExceededError')), PLEIN, 'QuotaExceededError : plein'],
    ['two windows on one database', new DOMException('Internal error', 'UnknownError'), AUTRE_FENETRE, 'UnknownError : Internal error'],
    ['two windows, through Dexie\'s open', new dexie.OpenFailedError('open', new DOMException('x', 'UnknownError')), AUTRE_FENETRE, 'UnknownError : x'],
    ['a closed database', new dexie.DatabaseClosedError('closed'), FERMEE, 'DatabaseClosedError : closed'],
    ['an engine error no one named', new DOMException('?', 'NotReadableError'), PAR_DEFAUT, 'NotReadableError : ?'],
    ['something thrown that is no error', 'texte', PAR_DEFAUT, 'Erreur'],
  ])('%s', (_cas, erreur, message, details) => {
    const e = versErreurStockage(erreur);
    expect(e).toBeInstanceOf(ErreurStockage);
    expect([e.message, e.details, e.cause]).toEqual([message, details, erreur]);
    expect(e.message).not.toMatch(/Error|\(/);
  });

  it('keeps an error the store named itself', () => {
    const propre = new ErreurStockage('Table inconnue : « x ».');
    expect(versErreurStockage(propre)).toBe(propre);
  });
});

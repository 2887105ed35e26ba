// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CONFIGURATION_HOTE } from '../definitions/configuration';
import { installerHote, oublierHote } from './aides-test';
import { MESSAGE_WHATSAPP_OUVERT, adresseWhatsApp, ouvrirWhatsApp } from './hote';

afterEach(oublierHote);

describe('ouvrirWhatsApp', () => {
  const prefixe = CONFIGURATION_HOTE.prefixeWhatsApp;

  it.each([
    ['+225 07 01-02', 'Bonjour', `${prefixe}225070102?text=Bonjour`],
    ['', 'Devis n°3\nTotal : 5 000 FCFA & TVA', `${prefixe}${CONFIGURATION_HOTE.numeroWhatsAppEditeur}?text=Devis%20n%C2%B03%0ATotal%20%3A%205%20000%20FCFA%20%26%20TVA`],
    ['pas de chiffres', 'a', `${prefixe}${CONFIGURATION_HOTE.numeroWhatsAppEditeur}?text=a`],
    // No number at all: WhatsApp asks whom to send it to, never the publisher.
    [null, 'Relance', `${prefixe}?text=Relance`],
  ])('numéro %j et message %j donnent %s', (telephone, message, attendu) => {
    expect(adresseWhatsApp(message, telephone)).toBe(attendu);
  });

  it('demande au hôte d’ouvrir l’adresse', async () => {
    const invoke = installerHote(async () => null);
    const ouvrir = vi.spyOn(window, 'open');
    const resultat = await ouvrirWhatsApp('Salut', '22501');
    expect(invoke).toHaveBeenCalledWith('ouvrir_url_externe', { url: `${prefixe}22501?text=Salut` });
    expect(resultat).toEqual({ ok: true, url: `${prefixe}22501?text=Salut`, message: MESSAGE_WHATSAPP_OUVERT });
    expect(ouvrir).not.toHaveBeenCalled();
  });

  it.each([
    ['Ouverture externe impossible : gio introuvable', 'Ouverture externe impossible : gio introuvable'],
    ['Adresse refusée', 'Ouverture externe impossible : Adresse refusée'],
  ])('dans la fenêtre, rapporte l’échec du hôte (%j) au lieu d’un succès, sans repli ignoré par la fenêtre', async (erreur, message) => {
    installerHote(async () => {
      throw erreur;
    });
    const ouvrir = vi.spyOn(window, 'open').mockImplementation(() => null);
    expect(await ouvrirWhatsApp('Salut', '22501')).toEqual({ ok: false, url: `${prefixe}22501?text=Salut`, message });
    expect(ouvrir).not.toHaveBeenCalled();
  });

  it('dans un navigateur, ouvre un nouvel onglet sans opener ni referrer', async () => {
    const ouvrir = vi.spyOn(window, 'open').mockImplementation(() => null);
    const resultat = await ouvrirWhatsApp('Salut', '22501');
    expect(ouvrir).toHaveBeenCalledWith(`${prefixe}22501?text=Salut`, '_blank', 'noopener,noreferrer');
    expect(resultat.ok).toBe(true);
  });

  it.each([
    ['a\uD800b', 'a%EF%BF%BDb'],
    ['fin \uDBFF', 'fin%20%EF%BF%BD'],
    ['\uDC00début', '%EF%BF%BDd%C3%A9but'],
    ['ciment 🧱', 'ciment%20%F0%9F%A7%B1'],
  ])('un message %j à demi-paire de substitution isolée ne fait pas échouer l’ouverture', async (message, encode) => {
    vi.spyOn(window, 'open').mockImplementation(() => null);
    const texte = JSON.parse(`"${message}"`) as string;
    expect(await ouvrirWhatsApp(texte, '1')).toEqual({ ok: true, url: `${prefixe}1?text=${encode}`, message: MESSAGE_WHATSAPP_OUVERT });
  });

  it('ne rapporte jamais d’échec, même si le navigateur bloque la fenêtre', async () => {
    vi.spyOn(window, 'open').mockImplementation(() => {
      throw new Error('bloqué');
    });
    expect((await ouvrirWhatsApp('x')).ok).toBe(true);
  });
});

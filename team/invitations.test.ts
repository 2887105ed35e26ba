import { describe, expect, it } from 'vitest';
import type { Invitation } from '../lan_client/invitationsEquipe';
import {
  ajouterInvitation,
  codeDepuisAleatoire,
  codeLibre,
  lienInvitation,
  messageInvitation,
  nouvelleInvitation,
  VALIDITE_INVITATION_MS,
  validiteInvitation,
} from './invitations';

const T0 = Date.UTC(2026, 5, 1, 12, 20, 0);
const invite = { collaborateur_id: 'c1', identifiant: 'caisse1', nom_complet: 'Awa Ndinga', telephone_whatsapp: '+242 06 000' };
const inv = (statut = 'active', code = '123456'): Invitation => ({ ...nouvelleInvitation(invite, 'http://192.168.1.5:47820/', code, T0), statut });

describe('invitations', () => {
  it('are made with a 15-minute expiry and a link without doubled slashes', () => {
    const i = inv();
    expect(i).toMatchObject({
      code: '123456',
      lien_local: 'http://192.168.1.5:47820/rejoindre-equipe?invite=123456',
      cree_le: '2026-06-01T12:20:00.000Z',
      expire_le: '2026-06-01T12:35:00.000Z',
      expire_le_ms: T0 + VALIDITE_INVITATION_MS,
      statut: 'active',
    });
    expect(lienInvitation('zelvar://app//', '000001')).toBe('zelvar://app/rejoindre-equipe?invite=000001');
  });

  it.each([
    [4217, '004217'],
    [4_294_967_295, '967295'],
    [0, '000000'],
  ])('random %i gives code %s', (v, code) => expect(codeDepuisAleatoire(v)).toBe(code));

  it.each([
    ['annulee', '123456', 0, 'Cette invitation a été annulée.'],
    ['consommee', '123456', 0, 'Cette invitation a déjà été utilisée.'],
    ['active', '123456', VALIDITE_INVITATION_MS + 1000, 'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.'],
    ['annulee', '999999', VALIDITE_INVITATION_MS + 1000, 'Cette invitation a été annulée.'],
    ['active', '654321', 0, "Code d'invitation incorrect."],
    ['active', ' 123456 ', VALIDITE_INVITATION_MS, null],
    ['reservee', '123456', 0, null],
    ['expiree', '123456', 0, null],
  ])('status %s, code %j, %i ms later → %s', (statut, code, apres, raison) => {
    const v = validiteInvitation(inv(statut), code, T0 + apres);
    expect(v).toEqual(raison === null ? { valide: true } : { valide: false, raison });
  });

  it('draws again while the code is carried by an invitation still in circulation', () => {
    const liste = [inv('active', '111111'), inv('reservee', '222222'), inv('consommee', '333333'), { ...inv('active', '444444'), expire_le_ms: T0 - 1 }];
    const tirages = ['111111', '222222', '333333'];
    expect(codeLibre(liste, T0, () => tirages.shift()!)).toBe('333333');
    const encore = ['222222', '444444'];
    expect(codeLibre(liste, T0, () => encore.shift()!)).toBe('444444');
  });

  it('keeps 30, newest first: the 31st pushes the oldest out', () => {
    let liste: Invitation[] = [];
    for (let n = 0; n < 31; n += 1) liste = ajouterInvitation(liste, inv('active', String(n).padStart(6, '0')));
    expect(liste).toHaveLength(30);
    expect(liste[0].code).toBe('000030');
    expect(liste.at(-1)!.code).toBe('000001');
  });

  it('message: eighteen lines, Wi-Fi name or the team network', () => {
    const heure = new Intl.DateTimeFormat('fr-FR', { hour: '2-digit', minute: '2-digit' }).format(new Date(T0 + VALIDITE_INVITATION_MS));
    const texte = messageInvitation('ZELVAR Ferrolia', inv(), 'Wi-Fi Équipe', 'Jean Mavoungou');
    expect(texte.split('\n')).toEqual([
      "*ZELVAR | Invitation à rejoindre l'équipe*",
      '',
      'Bonjour *Awa Ndinga*,',
      '',
      'Votre accès collaborateur à *ZELVAR Ferrolia* est prêt.',
      '',
      "*1. Rejoignez le Wi-Fi de l'équipe*",
      "Connectez votre appareil à Wi-Fi Équipe. L'appareil maître doit être allumé et le partage local actif.",
      '',
      '*2. Ouvrez votre invitation*',
      'http://192.168.1.5:47820/rejoindre-equipe?invite=123456',
      "Code d'invitation : *123456*",
      `Valable jusqu'à *${heure}*, soit 15 minutes après sa génération.`,
      '',
      '*3. Connectez-vous à votre compte*',
      "Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *caisse1*, votre mot de passe et votre PIN personnel à six chiffres.",
      '',
      'Si votre invitation a expiré, demandez-en une nouvelle à Jean Mavoungou.',
    ]);
    expect(heure).toMatch(/^\d\d:\d\d$/);
    expect(messageInvitation('Z', inv(), '  ', 'X').split('\n')[7]).toBe(
      "Connectez votre appareil à le réseau Wi-Fi de l'équipe. L'appareil maître doit être allumé et le partage local actif.",
    );
  });
});

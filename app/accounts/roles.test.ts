import { describe, expect, it } from 'vitest';
import { libelleRole, permissionsRole } from './roles';

describe('role table', () => {
  it.each([
    ['proprietaire', 'Propriétaire', [true, true, true, true, true]],
    ['gestionnaire', 'Gestionnaire', [true, true, false, false, true]],
    ['operateur', 'Opérateur', [true, false, false, false, false]],
    ['lecteur', 'Lecteur', [false, false, false, false, false]],
    // Unknown, missing or capitalised codes (even the owner's) fall back to the reader's rights.
    ['PROPRIETAIRE', 'Lecteur', [false, false, false, false, false]],
    ['Gestionnaire', 'Lecteur', [false, false, false, false, false]],
    ['admin', 'Lecteur', [false, false, false, false, false]],
    ['toString', 'Lecteur', [false, false, false, false, false]],
    [undefined, 'Lecteur', [false, false, false, false, false]],
    [null, 'Lecteur', [false, false, false, false, false]],
  ])('role %j is labelled %j with its flags', (role, libelle, drapeaux) => {
    const p = permissionsRole(role);
    expect(libelleRole(role)).toBe(libelle);
    expect([p.peutEcrire, p.peutSupprimer, p.peutGererEquipe, p.peutGererParametres, p.peutVoirAudit]).toEqual(
      drapeaux,
    );
  });

  it('hands out permission records that cannot be altered by a caller', () => {
    const p = permissionsRole('lecteur') as { peutEcrire: boolean };
    expect(() => {
      p.peutEcrire = true;
    }).toThrow();
    expect(permissionsRole('lecteur').peutEcrire).toBe(false);
  });
});

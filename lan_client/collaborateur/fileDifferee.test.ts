import { describe, expect, it, vi } from 'vitest';
import { fileDifferee, type FileOperations } from './fileDifferee';

function fausseFile(): FileOperations {
  return {
    ajouter: vi.fn(async () => undefined),
    lister: vi.fn(async () => []),
    premiere: vi.fn(async () => undefined),
    compter: vi.fn(async () => 3),
    retirer: vi.fn(async () => undefined),
    rebaser: vi.fn(async () => undefined),
    retirerFiche: vi.fn(async () => undefined),
  };
}

describe('fileDifferee', () => {
  it('loads the queue once, on first use or when asked to, and passes calls through', async () => {
    const file = fausseFile();
    const charger = vi.fn(async () => file);
    const differee = fileDifferee(charger);
    expect(charger).not.toHaveBeenCalled();
    differee.precharger();
    await expect(differee.compter('c1')).resolves.toBe(3);
    await differee.retirer(['op1']);
    expect(charger).toHaveBeenCalledTimes(1);
    expect(file.retirer).toHaveBeenCalledWith(['op1']);
  });

  it('fails the call when the queue cannot be fetched, and fetches it again at the next use', async () => {
    const charger = vi.fn<() => Promise<FileOperations>>().mockRejectedValueOnce(new Error('réseau')).mockResolvedValue(fausseFile());
    const differee = fileDifferee(charger);
    await expect(differee.compter('c1')).rejects.toThrow('réseau');
    await expect(differee.compter('c1')).resolves.toBe(3);
    expect(charger).toHaveBeenCalledTimes(2);
  });
});

/** The fake bridges the host room's tests install, and their removal after each test. */
import { vi } from 'vitest';
import type { PontHote } from './pont';

export function installerHote(invoke: PontHote['invoke']) {
  window.zelvarHote = { invoke: vi.fn(invoke) };
  return window.zelvarHote.invoke as ReturnType<typeof vi.fn>;
}

export function oublierHote(): void {
  delete window.zelvarHote;
  delete window.ZelvarAndroid;
  vi.restoreAllMocks();
  vi.useRealTimers();
}

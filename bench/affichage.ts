import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { attendre } from '../tests/e2e/support/webdriver';

/**
 * A virtual display for the window benchmarks when none is set (numbers from `premier` on). Gives
 * back how to stop it (nothing to stop when a display was already there).
 */
export async function assurerAffichage(premier: number): Promise<() => void> {
  if (process.env.DISPLAY) return () => undefined;
  const numero = premier + Math.floor(Math.random() * 9);
  const xvfb = spawn('Xvfb', [`:${numero}`, '-screen', '0', '1400x1000x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  process.env.DISPLAY = `:${numero}`;
  await attendre(() => existsSync(`/tmp/.X11-unix/X${numero}`), 'Xvfb');
  return () => xvfb.kill();
}

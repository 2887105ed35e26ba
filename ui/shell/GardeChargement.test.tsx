// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { lazy, Suspense } from 'react';
import { afterEach, expect, it, vi } from 'vitest';
import { GardeChargement } from './GardeChargement';

afterEach(cleanup);

it('a screen whose file cannot be loaded is reported with a reload button, not a blank page', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  const Absent = lazy(() => Promise.reject(new Error('Failed to fetch dynamically imported module')));
  render(
    <GardeChargement>
      <Suspense fallback={<p>Chargement</p>}>
        <Absent />
      </Suspense>
    </GardeChargement>,
  );
  expect(await screen.findByRole('alert')).toHaveProperty(
    'textContent',
    expect.stringContaining("Impossible d'afficher cet écran : Failed to fetch dynamically imported module"),
  );
  expect(screen.getByRole('button', { name: 'Recharger' })).toBeTruthy();
});

it('lets a screen that loads through untouched', async () => {
  const Present = lazy(async () => ({ default: () => <p>Accueil</p> }));
  render(
    <GardeChargement>
      <Suspense fallback={<p>Chargement</p>}>
        <Present />
      </Suspense>
    </GardeChargement>,
  );
  expect(await screen.findByText('Accueil')).toBeTruthy();
  expect(screen.queryByRole('alert')).toBeNull();
});

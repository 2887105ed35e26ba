import { forwardRef } from 'react';
import { filtrerPin } from '../../../app/accounts';

interface ProprietesChampPin {
  id: string;
  testId: string;
  valeur: string;
  surChangement: (pin: string) => void;
  placeholder?: string;
  desactive?: boolean;
}

/** A masked six-digit PIN box: every non-digit is dropped as it is typed or pasted. */
export const ChampPin = forwardRef<HTMLInputElement, ProprietesChampPin>(function ChampPin(
  { id, testId, valeur, surChangement, placeholder, desactive },
  ref,
) {
  return (
    <input
      ref={ref}
      id={id}
      data-testid={testId}
      type="password"
      inputMode="numeric"
      autoComplete="off"
      placeholder={placeholder}
      value={valeur}
      disabled={desactive}
      onChange={(e) => surChangement(filtrerPin(e.target.value))}
    />
  );
});

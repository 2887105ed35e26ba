import { libellePays, PAYS } from '../../app/format/pays';

/** The options of a country list, one per country, each named as the settings and set-up show it. */
export function OptionsPays() {
  return (
    <>
      {PAYS.map((p) => (
        <option key={p.code} value={p.code}>
          {libellePays(p)}
        </option>
      ))}
    </>
  );
}

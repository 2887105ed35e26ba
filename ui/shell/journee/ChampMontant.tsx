/** A whole amount typed by the user, labelled, taking the dialog's first focus. */
export function ChampMontant({
  id,
  libelle,
  valeur,
  changer,
  erreur,
}: {
  /** Also its test id. */
  id: string;
  libelle: string;
  valeur: string;
  changer: (valeur: string) => void;
  /** The id of the message that explains a refused amount, when there is one. */
  erreur?: { id: string; present: boolean };
}) {
  return (
    <>
      <label htmlFor={id}>{libelle}</label>
      <input
        id={id}
        data-testid={id}
        inputMode="numeric"
        data-focus-initial
        value={valeur}
        onChange={(e) => changer(e.target.value)}
        aria-invalid={erreur?.present}
        aria-describedby={erreur?.id}
      />
    </>
  );
}

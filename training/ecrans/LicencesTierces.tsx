import { useEffect, useState } from 'react';
import { chargerLicences, type NoticeLicence } from '../services/licences';

/** "Composants tiers et licences": read from the file the build gathered, when the screen opens. */
export function LicencesTierces() {
  const [notices, definirNotices] = useState<readonly NoticeLicence[] | null>(null);
  const [erreur, definirErreur] = useState('');
  useEffect(() => {
    let actif = true;
    chargerLicences().then(
      (n) => actif && definirNotices(n),
      (e: unknown) => actif && definirErreur(`Liste des licences indisponible : ${e instanceof Error ? e.message : String(e)}`),
    );
    return () => {
      actif = false;
    };
  }, []);
  return (
    <section className="zelvar-licences" data-testid="licences-tierces" aria-labelledby="titre-licences">
      <h3 id="titre-licences">Composants tiers et licences</h3>
      {erreur && <p role="alert">{erreur}</p>}
      {!notices && !erreur && <p>Chargement…</p>}
      {notices?.map((n) => (
        <details key={`${n.nom}@${n.version}`} data-testid="licence-tierce">
          <summary>
            {n.nom} {n.version} — {n.licence}
          </summary>
          <pre>{n.texte}</pre>
        </details>
      ))}
    </section>
  );
}

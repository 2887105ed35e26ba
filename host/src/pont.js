// The command bridge, injected into the window's top page before the page's own scripts (embedded
// into the host at build time; the host puts the window's secret in JETON when it injects it).
// Rejections carry the host's error text itself. The arguments travel as JSON data: a value JSON
// cannot carry (a function, a symbol, a BigInt, a cycle) is refused here with a French text, where
// WebKit would otherwise drop the message and leave the page's promise pending forever. A call with
// bytes (Uint8Array, ArrayBuffer, Blob) or a text of 64 Ki characters or more goes as a request
// whose body carries that argument as it is: WebKit's script-message path copies a large text
// several times over (hundreds of milliseconds for a few megabytes). The secret that lets the host
// tell this script's requests from any other stays inside this closure, and fetch is the one the
// page had before its own scripts ran.
(() => {
  const canal = window.webkit.messageHandlers.zelvarHote;
  const envoyer = window.fetch.bind(window);
  const JETON = '@JETON@';
  const GRAND_TEXTE = 65536;
  const NATURES = { function: 'une fonction', symbol: 'un symbole', bigint: 'un grand entier' };
  const enDonnees = (args) =>
    JSON.parse(JSON.stringify(args === undefined ? null : args, (cle, valeur) => {
      const nature = NATURES[typeof valeur];
      if (nature) throw new TypeError(nature);
      return valeur;
    }));
  const estOctets = (v) => v instanceof ArrayBuffer || ArrayBuffer.isView(v) || v instanceof Blob;
  const cleDuCorps = (args) => {
    if (args === null || typeof args !== 'object' || Array.isArray(args)) return undefined;
    let choisie;
    for (const [cle, v] of Object.entries(args)) {
      if (estOctets(v)) return cle;
      if (typeof v === 'string' && v.length >= GRAND_TEXTE && (choisie === undefined || v.length > args[choisie].length)) choisie = cle;
    }
    return choisie;
  };
  const texte = (e) => (e instanceof Error ? e.message : String(e));
  // The body is a text or one array of bytes, never a Blob: WebKit cannot hand a Blob body over
  // to the application's own scheme.
  const corpsRequete = async (enveloppe, contenu) => {
    if (typeof contenu === 'string') return `${enveloppe}\n${contenu}`;
    const tete = new TextEncoder().encode(`${enveloppe}\n`);
    const octets = contenu instanceof Blob ? new Uint8Array(await contenu.arrayBuffer())
      : contenu instanceof ArrayBuffer ? new Uint8Array(contenu)
      : new Uint8Array(contenu.buffer, contenu.byteOffset, contenu.byteLength);
    const corps = new Uint8Array(tete.length + octets.length);
    corps.set(tete);
    corps.set(octets, tete.length);
    return corps;
  };
  const parRequete = (commande, donnees, cle, contenu) => {
    const enveloppe = JSON.stringify({
      commande, arguments: donnees, corps: cle, nature: typeof contenu === 'string' ? 'texte' : 'octets',
    });
    return corpsRequete(enveloppe, contenu)
      .then((body) => envoyer('zelvar://app/_hote/appel', { method: 'POST', headers: { 'X-Zelvar-Jeton': JETON }, body }))
      .then((r) => r.json())
      .then((d) => {
        if (d !== null && typeof d === 'object' && d.ok === true) return d.valeur;
        throw (d !== null && typeof d === 'object' && typeof d.erreur === 'string' ? d.erreur : 'Réponse de l’hôte illisible');
      }, (e) => { throw texte(e); });
  };
  const invoke = (commande, args) => {
    let donnees;
    const cle = cleDuCorps(args);
    try {
      donnees = enDonnees(cle === undefined ? args : { ...args, [cle]: undefined });
    } catch (e) {
      const nature = Object.values(NATURES).includes(e && e.message)
        ? e.message : 'une structure circulaire ou illisible';
      return Promise.reject(`Arguments de commande non transmissibles : ${nature}.`);
    }
    if (cle !== undefined) return parRequete(String(commande), donnees, cle, args[cle]);
    try {
      return canal.postMessage({ commande: String(commande), arguments: donnees })
        .catch((e) => { throw texte(e); });
    } catch (e) {
      return Promise.reject(texte(e));
    }
  };
  Object.defineProperty(window, 'zelvarHote', { value: Object.freeze({ invoke }) });
})();

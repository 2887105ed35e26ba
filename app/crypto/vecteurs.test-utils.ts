/**
 * Test vectors every implementation in this room answers with the same bytes: the journal's SHA-256
 * (a library) and the compression the PBKDF2 fallback is built on (ours); the credential digest by
 * Web Crypto and by the fallback. Digests from published vectors, Node's and Python's hashlib: the
 * results callers stored before stay valid.
 */

export const VECTEURS_SHA256: readonly (readonly [texte: string, hex: string])[] = [
  ['', 'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855'],
  ['abc', 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'],
  ['abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq', '248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1'],
  // Lengths around the 55/56/64-byte padding boundaries, several blocks, multi-byte UTF-8.
  ['a'.repeat(55), '9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318'],
  ['a'.repeat(56), 'b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a'],
  ['a'.repeat(63), '7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34'],
  ['a'.repeat(64), 'ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb'],
  ['b'.repeat(1000), 'f6f118e120e52be0bd0cfdf2794cd12c07686cc871235ac2f11459378e6d235b'],
  ['Réception 5 tonnes — 0 sac déchiré ; Ø 100 mm · œ 🧱', 'c6b2e15c8b8b34a5419f3b1ad718cf12bec62b478a2cf7b4000ac649b9bc4b6f'],
  // Digest inputs of journal entries.
  [`${'0'.repeat(64)}|2026-11-29T08:15:00.000Z|proprietaire|CREATION|ventes_quincaillerie:1|version=1`, 'c589c98dfd63b205b112d512a2b9b53103280388080fe087dedeabd80d98cf57'],
  [`${'0'.repeat(64)}|2026-11-29T08:15:00.000Z|patron|INITIALISATION|appareil_maitre|Quincaillerie « Le Bon Clou »`, 'ebd1379bed51fb33283c97a9d7e9209343d4cda0eab8d635dfbe3d314a5a212f'],
];

export interface VecteurPbkdf2 {
  secret: string;
  /** The salt's bytes as hex, as accounts store it. */
  sel: string;
  iterations: number;
  octets: number;
  attendu: string;
}

const hex = (texte: string) => Buffer.from(texte, 'utf8').toString('hex');

export const VECTEURS_PBKDF2: readonly VecteurPbkdf2[] = [
  // Published PBKDF2-HMAC-SHA-256 vectors (RFC 7914 section 11, and RFC 6070's inputs with SHA-256).
  { secret: 'passwd', sel: hex('salt'), iterations: 1, octets: 64, attendu: '55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783' },
  { secret: 'Password', sel: hex('NaCl'), iterations: 80_000, octets: 64, attendu: '4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d' },
  { secret: 'password', sel: hex('salt'), iterations: 2, octets: 32, attendu: 'ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43' },
  { secret: 'password', sel: hex('salt'), iterations: 4096, octets: 32, attendu: 'c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a' },
  { secret: 'passwordPASSWORDpassword', sel: hex('saltSALTsaltSALTsaltSALTsaltSALTsalt'), iterations: 4096, octets: 40, attendu: '348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9' },
  { secret: 'pass\0word', sel: hex('sa\0lt'), iterations: 4096, octets: 16, attendu: '89b69d0516f829893c696226650a8687' },
  // Credentials as accounts hash them (600 000 iterations, 16-byte salt, 32 bytes), by Python's
  // hashlib.pbkdf2_hmac('sha256', secret.encode(), bytes.fromhex(sel), 600000, 32).
  { secret: '123456', sel: '000102030405060708090a0b0c0d0e0f', iterations: 600_000, octets: 32, attendu: '93922e39f17be3ac82ee49e41b689b2f825ffcb9b18c64406350c92b4fa3c59c' },
  { secret: '', sel: '000102030405060708090a0b0c0d0e0f', iterations: 600_000, octets: 32, attendu: 'ffa81c4acdf4b1394384005f0aaf083dd4c7bae97d8dc466581ecf75bb005eb9' },
  { secret: 'Épargne✓ 🔒 ŽŁ', sel: '9f86d081884c7d659a2feaa0c55ad015', iterations: 600_000, octets: 32, attendu: 'd6d2679355192d27b1bb211fd0ac81f2a4f6b1bf3d50349ef7831289b3c040fe' },
  { secret: '024680', sel: 'ffffffffffffffffffffffffffffffff', iterations: 600_000, octets: 32, attendu: '8a4b6d6ebf0fe4ba7a22663cfef345ca7ae906286f6024e58c735cb6cbc6806e' },
];

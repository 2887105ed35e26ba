/**
 * SHA-256 of a text, computed synchronously: the journal chains each entry to the previous one
 * inside the save's IndexedDB transaction, where awaiting `crypto.subtle` would let the transaction
 * commit before the entry is written; it also runs where `crypto.subtle` is missing (plain HTTP).
 * The library's (@noble/hashes): 10 000 entries verify well within their goal with it.
 */
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex, utf8ToBytes } from '@noble/hashes/utils.js';

/** SHA-256 of the UTF-8 encoding of `texte`, as 64 lower-case hexadecimal characters. */
export function sha256Hex(texte: string): string {
  return bytesToHex(sha256(utf8ToBytes(texte)));
}

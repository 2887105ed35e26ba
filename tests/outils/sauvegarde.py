#!/usr/bin/env python3
"""Encrypted backup files, written from the file format alone (AES-256-GCM, PBKDF2-HMAC-SHA-256).

  sauvegarde.py chiffrer PHRASE [ITERATIONS] < plaintext.json > backup.zelvar.json
  sauvegarde.py dechiffrer PHRASE < backup.zelvar.json > plaintext.json

Used by the tests to check that the application's files open elsewhere and that files made
elsewhere restore in the application.
"""
import json
import os
import sys

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC


def cle(phrase: str, sel: bytes, iterations: int) -> bytes:
    kdf = PBKDF2HMAC(algorithm=hashes.SHA256(), length=32, salt=sel, iterations=iterations)
    return kdf.derive(phrase.encode("utf-8"))


def chiffrer(phrase: str, iterations: int, clair: bytes) -> str:
    sel, iv = os.urandom(16), os.urandom(12)
    donnees = AESGCM(cle(phrase, sel, iterations)).encrypt(iv, clair, None)
    fichier = {
        "version": 1,
        "algorithme": "AES-256-GCM",
        "kdf": "PBKDF2-SHA-256",
        "iterations": iterations,
        "sel": list(sel),
        "iv": list(iv),
        "donnees": list(donnees),
    }
    return json.dumps(fichier, indent=2, ensure_ascii=False)


def dechiffrer(phrase: str, texte: bytes) -> bytes:
    fichier = json.loads(texte)
    iterations = fichier.get("iterations", 600000)
    sel, iv, donnees = bytes(fichier["sel"]), bytes(fichier["iv"]), bytes(fichier["donnees"])
    return AESGCM(cle(phrase, sel, iterations)).decrypt(iv, donnees, None)


def main() -> int:
    action, phrase = sys.argv[1], sys.argv[2]
    entree = sys.stdin.buffer.read()
    if action == "chiffrer":
        iterations = int(sys.argv[3]) if len(sys.argv) > 3 else 600000
        sys.stdout.write(chiffrer(phrase, iterations, entree))
    elif action == "dechiffrer":
        sys.stdout.buffer.write(dechiffrer(phrase, entree))
    else:
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())

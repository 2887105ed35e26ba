// What the LAN library needs from the operating system and does differently on each one
// (plateforme_posix.cpp, plateforme_windows.cpp). Files are C runtime descriptors on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace lan::plateforme {

// The per-user data folder. POSIX: $XDG_DATA_HOME, else ~/.local/share. Windows: %LOCALAPPDATA%,
// read as wide characters so that a user name outside the code page keeps its letters.
std::optional<std::filesystem::path> dossierDonneesLocales();

// A new file beside `cible`, readable and writable by the user only, open for writing; its path
// in `temporaire`. -1 on failure.
int creerTemporaire(const std::filesystem::path& cible, std::filesystem::path& temporaire);

// Opens (creating it, mode 0600) a log for appending. -1 on failure.
int ouvrirAjout(const std::filesystem::path& chemin);

// Opens an existing file for writing, without truncating it. -1 on failure.
int ouvrirEcriture(const std::filesystem::path& chemin);

int fermer(int fd);

// The size of an open file; nothing on failure.
std::optional<std::uint64_t> taille(int fd);

// Cuts a file back to `taille` bytes.
bool tronquer(const std::filesystem::path& chemin, std::uint64_t taille);

// Everything written to the descriptor is on disk, metadata included (fsync / FlushFileBuffers).
bool synchroniserFichier(int fd);

// The data written is on disk, with what is needed to read it back (fdatasync / FlushFileBuffers).
bool synchroniserDonnees(int fd);

// Renames `source` over `cible`, replacing it in one step. Windows: the move is written through
// before this returns, so no folder sync is needed there.
bool remplacerFichier(const std::filesystem::path& source, const std::filesystem::path& cible);

// Makes the names created or renamed in a folder durable (POSIX: fsync of the folder; Windows:
// nothing to do, true).
bool synchroniserDossier(const std::filesystem::path& dossier);

// Fills the bytes from the system's secure random source (getrandom / BCryptGenRandom).
bool remplirAleatoire(std::span<unsigned char> octets);

// A connection waits in the queue of this listening socket (poll / WSAPoll, no wait).
bool clientEnAttente(std::uintptr_t socket);

// Raises this process's open-descriptor soft limit towards `voulu` (Windows: no such limit).
void releverLimiteDescripteurs(std::size_t voulu);

// Hands freed heap memory back to the system (glibc's malloc_trim; Windows: _heapmin).
void rendreMemoireLibre();

// Large buffers mapped on their own, two arenas (glibc); Windows' heap needs no such setting.
void reglerAllocateur();

}  // namespace lan::plateforme

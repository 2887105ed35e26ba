// Windows side of lan/plateforme.hpp (MinGW-w64). Paths go to the wide-character calls: a
// std::filesystem::path holds UTF-16 there, and the narrow calls would read the ANSI code page.
#include <winsock2.h>
// winsock2.h before windows.h, which would otherwise bring the old winsock.h.
#include <windows.h>
// After windows.h, which they need.
#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>
#include <malloc.h>
#include <sys/stat.h>

#include <cstdlib>
#include <random>
#include <string>

#include "lan/plateforme.hpp"

namespace lan::plateforme {

namespace {

HANDLE poignee(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

}  // namespace

std::optional<std::filesystem::path> dossierDonneesLocales() {
    const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
    if (local == nullptr || local[0] == L'\0') return std::nullopt;
    return std::filesystem::path(local);
}

int creerTemporaire(const std::filesystem::path& cible, std::filesystem::path& temporaire) {
    // _O_EXCL makes each name ours alone, as mkstemp does; a few tries for the rare clash.
    std::random_device source;
    for (int essai = 0; essai < 16; ++essai) {
        const std::wstring nom =
            L"." + cible.filename().wstring() + L"." + std::to_wstring(source()) + L".tmp";
        auto chemin = cible.parent_path() / nom;
        const int fd =
            ::_wopen(chemin.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            temporaire = std::move(chemin);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

int ouvrirAjout(const std::filesystem::path& chemin) {
    return ::_wopen(chemin.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

int ouvrirEcriture(const std::filesystem::path& chemin) {
    return ::_wopen(chemin.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
}

int fermer(int fd) {
    return ::_close(fd);
}

std::optional<std::uint64_t> taille(int fd) {
    const __int64 n = ::_filelengthi64(fd);
    if (n < 0) return std::nullopt;
    return static_cast<std::uint64_t>(n);
}

bool tronquer(const std::filesystem::path& chemin, std::uint64_t taille) {
    const int fd = ouvrirEcriture(chemin);
    if (fd < 0) return false;
    const bool ok = ::_chsize_s(fd, static_cast<__int64>(taille)) == 0;
    return ::_close(fd) == 0 && ok;
}

bool synchroniserFichier(int fd) {
    const HANDLE h = poignee(fd);
    return h != INVALID_HANDLE_VALUE && ::FlushFileBuffers(h) != 0;
}

// Windows has no data-only flush: FlushFileBuffers is the one durable write.
bool synchroniserDonnees(int fd) {
    return synchroniserFichier(fd);
}

bool remplacerFichier(const std::filesystem::path& source, const std::filesystem::path& cible) {
    return ::MoveFileExW(source.c_str(), cible.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// NTFS journals its names; MoveFileExW with MOVEFILE_WRITE_THROUGH has already waited for it.
bool synchroniserDossier(const std::filesystem::path&) {
    return true;
}

bool remplirAleatoire(std::span<unsigned char> octets) {
    return BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, octets.data(),
                                            static_cast<ULONG>(octets.size()),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

bool clientEnAttente(std::uintptr_t socket) {
    WSAPOLLFD p{static_cast<SOCKET>(socket), POLLRDNORM, 0};
    return ::WSAPoll(&p, 1, 0) > 0 && (p.revents & POLLRDNORM) != 0;
}

// Windows sockets are handles, with no per-process soft limit to raise.
void releverLimiteDescripteurs(std::size_t) {}

void rendreMemoireLibre() {
    (void)::_heapmin();
}

// The Windows heap has no such tuning; its low-fragmentation heap is already the default.
void reglerAllocateur() {}

}  // namespace lan::plateforme

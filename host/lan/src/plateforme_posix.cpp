// Linux (and other POSIX systems) side of lan/plateforme.hpp.
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "lan/plateforme.hpp"

namespace lan::plateforme {

// XDG_DATA_HOME counts only when it is an absolute path; a relative or empty value falls through
// to HOME. With HOME=/home/a the result is /home/a/.local/share, and nullopt means neither
// variable was usable.
std::optional<std::filesystem::path> dossierDonneesLocales() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share";
    }
    return std::nullopt;
}

// The file is made in the target's own folder because rename cannot cross file systems. For
// "etat.json" the template is ".etat.json.XXXXXX".
int creerTemporaire(const std::filesystem::path& cible, std::filesystem::path& temporaire) {
    std::string nom = ".";
    nom += cible.filename().string();
    nom += ".XXXXXX";
    std::string modele = (cible.parent_path() / nom).string();
    const int fd = ::mkstemp(modele.data());  // created with mode 0600
    if (fd < 0) return -1;
    // mkstemp has replaced the X's inside modele itself, so it now holds the real name.
    temporaire = modele;
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        ::close(fd);
        ::unlink(modele.c_str());
        return -1;
    }
    return fd;
}

// O_APPEND puts each write at the current end of the file; the mode applies only when this call
// creates it.
int ouvrirAjout(const std::filesystem::path& chemin) {
    return ::open(chemin.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

// Without O_CREAT a missing file gives -1, and without O_TRUNC the existing content stays.
int ouvrirEcriture(const std::filesystem::path& chemin) {
    return ::open(chemin.c_str(), O_WRONLY | O_CLOEXEC);
}

int fermer(int fd) {
    return ::close(fd);
}

// nullopt keeps a failed fstat apart from an empty file, which gives 0.
std::optional<std::uint64_t> taille(int fd) {
    struct stat etat {};
    if (::fstat(fd, &etat) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(etat.st_size);
}

bool tronquer(const std::filesystem::path& chemin, std::uint64_t taille) {
    return ::truncate(chemin.c_str(), static_cast<off_t>(taille)) == 0;
}

bool synchroniserFichier(int fd) {
    return ::fsync(fd) == 0;
}

// fdatasync may skip metadata such as the modification time, but still flushes a changed size,
// which reading the data back needs.
bool synchroniserDonnees(int fd) {
    return ::fdatasync(fd) == 0;
}

bool remplacerFichier(const std::filesystem::path& source, const std::filesystem::path& cible) {
    return ::rename(source.c_str(), cible.c_str()) == 0;
}

// A rename changes the folder, not the file, so the new name is durable only once the folder
// itself is flushed.
bool synchroniserDossier(const std::filesystem::path& dossier) {
    const int fd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// getrandom may return fewer bytes than asked, so the loop resumes at rempli. If it fails for a
// reason other than a signal, /dev/urandom fills the whole span again from its start.
bool remplirAleatoire(std::span<unsigned char> octets) {
    std::size_t rempli = 0;
    while (rempli < octets.size()) {
        const ssize_t n = ::getrandom(octets.data() + rempli, octets.size() - rempli, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        rempli += static_cast<std::size_t>(n);
    }
    if (rempli == octets.size()) return true;
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    return static_cast<bool>(
        urandom.read(reinterpret_cast<char*>(octets.data()), static_cast<long>(octets.size())));
}

// The zero timeout makes this a check that never waits. poll also counts a socket that has only an
// error, hence the test on revents.
bool clientEnAttente(std::uintptr_t socket) {
    pollfd p{static_cast<int>(socket), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

// Only ever raises the soft limit, up to the hard one: soft 1024, hard 4096 and voulu 8192 give
// 4096.
void releverLimiteDescripteurs(std::size_t voulu) {
    rlimit limite{};
    if (::getrlimit(RLIMIT_NOFILE, &limite) != 0) return;
    const rlim_t cible = std::min<rlim_t>(limite.rlim_max, static_cast<rlim_t>(voulu));
    if (limite.rlim_cur < cible) {
        limite.rlim_cur = cible;
        (void)::setrlimit(RLIMIT_NOFILE, &limite);  // best effort: the cap still holds
    }
}

void rendreMemoireLibre() {
    ::malloc_trim(0);
}

void reglerAllocateur() {
    // A fixed threshold also stops glibc from raising it after each large free, which would
    // put the next snapshot text in the heap, where it fragments and stays.
    (void)::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    (void)::mallopt(M_ARENA_MAX, 2);
}

}  // namespace lan::plateforme

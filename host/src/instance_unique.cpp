/*
 * Lets one process run per data folder, with a file lock to decide and an abstract Unix socket to
 * pass requests. prendre tries the lock without waiting: the winner starts listening, the loser
 * connects to that socket and returns nothing. Both sides build the address with adresse, so the
 * folder must be spelled the same way in each.
 */
#include "instance_unique.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <system_error>
#include <utility>

namespace ferrolia {

namespace {

// An abstract socket (no file left behind), named after the folder: one per data folder.
sockaddr_un adresse(const std::filesystem::path& dossier, socklen_t& taille) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string nom = "zelvar-ferrolia-" + std::to_string(::getuid()) + "-" +
                            std::to_string(std::hash<std::string>{}(dossier.string()));
    // Byte 0 of sun_path stays zero, which marks an abstract name. The kernel compares exactly the
    // bytes that `taille` covers: for uid 1000 and a 20-digit hash, `nom` has 16 + 4 + 1 + 20 = 41
    // bytes and `taille` is 2 + 1 + 41 = 44.
    std::memcpy(a.sun_path + 1, nom.data(), std::min(nom.size(), sizeof(a.sun_path) - 2));
    taille = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + nom.size());
    return a;
}

void demanderPremierPlan(const std::filesystem::path& dossier) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return;
    socklen_t taille = 0;
    const auto a = adresse(dossier, taille);
    // The first one may still be starting and not listen yet: it shows its window anyway.
    if (::connect(s, reinterpret_cast<const sockaddr*>(&a), taille) == 0) {
        const char demande = '1';
        [[maybe_unused]] const auto n = ::write(s, &demande, 1);
    }
    ::close(s);
}

int ecouter(const std::filesystem::path& dossier) {
    // Non-blocking, so accept4 returns at once when no request is waiting.
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return -1;
    socklen_t taille = 0;
    const auto a = adresse(dossier, taille);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&a), taille) != 0 || ::listen(s, 4) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

}  // namespace

std::optional<InstanceUnique> InstanceUnique::prendre(const std::filesystem::path& dossier) {
    std::error_code ignoree;
    // An error here is ignored because it shows up again as a failed open below.
    std::filesystem::create_directories(dossier, ignoree);
    const auto chemin = dossier / "instance.verrou";
    const int verrou = ::open(chemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file (a read-only folder) nothing can be shared either: this one runs.
    if (verrou < 0) return InstanceUnique(-1, -1);
    if (::flock(verrou, LOCK_EX | LOCK_NB) != 0) {
        ::close(verrou);
        demanderPremierPlan(dossier);
        return std::nullopt;
    }
    return InstanceUnique(verrou, ecouter(dossier));
}

// The source is left with -1, so its destructor closes nothing that now belongs here.
InstanceUnique::InstanceUnique(InstanceUnique&& autre) noexcept
    : verrou_(std::exchange(autre.verrou_, -1)), ecoute_(std::exchange(autre.ecoute_, -1)) {}

// The old descriptors move into `autre` and are closed when it is destroyed.
InstanceUnique& InstanceUnique::operator=(InstanceUnique&& autre) noexcept {
    std::swap(verrou_, autre.verrou_);
    std::swap(ecoute_, autre.ecoute_);
    return *this;
}

InstanceUnique::~InstanceUnique() {
    // The socket goes before the lock: a new start that wins the lock then finds the address free
    // to bind.
    if (ecoute_ >= 0) ::close(ecoute_);
    if (verrou_ >= 0) ::close(verrou_);
}

// The connection itself is the request, and its byte is not read. Accepting it takes it off the
// queue, which would otherwise keep the socket readable.
void InstanceUnique::accepterDemande() const {
    const int c = ::accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c >= 0) ::close(c);
}

}  // namespace ferrolia

/*
 * Finds, reads, sets aside and atomically writes the state file. A write goes to a temporary file
 * in the target folder, is synced, then renamed over the old one, so a reader sees either the
 * previous content or the new one. Reading reports a missing file and an unparsable one alike, and
 * mettreDeCoteIllisible renames a file that is present so that a later write does not replace it.
 */
#include "lan/fichier_etat.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "lan/texte.hpp"

namespace lan {

std::optional<std::filesystem::path> dossierDonneesParDefaut() {
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask, and HOME is tried instead.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share";
    }
    return std::nullopt;
}

std::filesystem::path cheminFichierEtat(const std::filesystem::path& dossierDonnees,
                                        std::string_view identifiantPaquet) {
    return dossierDonnees / "ZELVAR" / nettoyerNom(identifiantPaquet, "com.zelvar.app") /
           "wifi_state.json";
}

std::optional<nlohmann::json> lireFichierEtat(const std::filesystem::path& chemin) {
    std::ifstream entree(chemin, std::ios::binary);
    if (!entree) return std::nullopt;
    const std::string contenu((std::istreambuf_iterator<char>(entree)),
                              std::istreambuf_iterator<char>());
    auto document = nlohmann::json::parse(contenu, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return std::nullopt;
    return document;
}

std::string mettreDeCoteIllisible(const std::filesystem::path& chemin, std::int64_t maintenant) {
    std::error_code erreur;
    // An empty result means nothing was set aside: either there was no file or the rename failed.
    if (!std::filesystem::exists(chemin, erreur)) return {};
    auto copie = chemin;
    copie += ".illisible-" + std::to_string(maintenant);
    std::filesystem::rename(chemin, copie, erreur);
    if (erreur) return {};
    synchroniserDossier(chemin.parent_path());
    return copie.filename().string();
}

namespace {

// Closes a descriptor on every path out.
struct Descripteur {
    int fd = -1;
    ~Descripteur() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool ecrireTout(int fd, std::string_view contenu) {
    while (!contenu.empty()) {
        const ssize_t n = ::write(fd, contenu.data(), contenu.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write() may take just part of the data; the loop goes on with the rest, and tries again
        // when a signal interrupts.
        contenu.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool EcrivainFichiers::synchroniserDonnees(int fd) {
    return ::fdatasync(fd) == 0;
}

bool synchroniserDossier(const std::filesystem::path& dossier) {
    Descripteur d{::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    return d.fd >= 0 && ::fsync(d.fd) == 0;
}

bool ecrireFichierAtomique(const std::filesystem::path& chemin, std::string_view contenu,
                           const EcrivainFichiers& ecrivain) {
    std::error_code erreur;
    std::filesystem::create_directories(chemin.parent_path(), erreur);
    if (erreur) return false;
    std::string nomTemporaire = ".";
    nomTemporaire += chemin.filename().string();
    nomTemporaire += ".XXXXXX";
    std::string modele = (chemin.parent_path() / nomTemporaire).string();
    // mkstemp writes the chosen name into modele, which the rename needs. Sharing the target's
    // folder keeps both names on one filesystem, where rename() replaces the target in one step.
    Descripteur temporaire{::mkstemp(modele.data())};  // created with mode 0600
    if (temporaire.fd < 0) return false;
    // Synced before the rename and the folder after it: once this returns true, a power cut
    // leaves the new file, never an empty or partial one.
    const bool ecrit = ::fchmod(temporaire.fd, S_IRUSR | S_IWUSR) == 0 &&
                       ecrivain.ecrire(temporaire.fd, contenu) &&
                       ecrivain.synchroniser(temporaire.fd);
    // Closed by hand because its result counts; the -1 below keeps the destructor from closing the
    // number a second time.
    const bool ferme = ::close(temporaire.fd) == 0;
    temporaire.fd = -1;
    if (!ecrit || !ferme || ::rename(modele.c_str(), chemin.c_str()) != 0) {
        ::unlink(modele.c_str());
        return false;
    }
    // A false from here comes after the rename: the new file is in place, but that it would
    // outlast a power cut is not confirmed.
    return synchroniserDossier(chemin.parent_path());
}

}  // namespace lan

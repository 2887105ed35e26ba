#include "lan/fichier_etat.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "lan/plateforme.hpp"
#include "lan/texte.hpp"

namespace lan {

std::optional<std::filesystem::path> dossierDonneesParDefaut() {
    return plateforme::dossierDonneesLocales();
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
        if (fd >= 0) plateforme::fermer(fd);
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
        contenu.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool EcrivainFichiers::synchroniserDonnees(int fd) {
    return plateforme::synchroniserDonnees(fd);
}

bool synchroniserDossier(const std::filesystem::path& dossier) {
    return plateforme::synchroniserDossier(dossier);
}

bool ecrireFichierAtomique(const std::filesystem::path& chemin, std::string_view contenu,
                           const EcrivainFichiers& ecrivain) {
    std::error_code erreur;
    std::filesystem::create_directories(chemin.parent_path(), erreur);
    if (erreur) return false;
    std::filesystem::path modele;
    Descripteur temporaire{plateforme::creerTemporaire(chemin, modele)};  // user only
    if (temporaire.fd < 0) return false;
    // Synced before the rename and the folder after it: once this returns true, a power cut
    // leaves the new file, never an empty or partial one.
    const bool ecrit =
        ecrivain.ecrire(temporaire.fd, contenu) && ecrivain.synchroniser(temporaire.fd);
    const bool ferme = plateforme::fermer(temporaire.fd) == 0;
    temporaire.fd = -1;
    if (!ecrit || !ferme || !plateforme::remplacerFichier(modele, chemin)) {
        std::error_code ignoree;
        std::filesystem::remove(modele, ignoree);
        return false;
    }
    return synchroniserDossier(chemin.parent_path());
}

}  // namespace lan

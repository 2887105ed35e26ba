#include "enregistrement.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>

#include "base64.hpp"
#include "nom_fichier.hpp"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace ferrolia {

namespace {

struct FermerFichier {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using Fichier = std::unique_ptr<std::FILE, FermerFichier>;

std::string messageErrno(int code) {
    return std::generic_category().message(code);
}

// Writes beside the target then renames over it, so a failed or interrupted save never leaves a
// truncated file under the final name. Returns an empty text on success, else the OS error.
std::string ecrireAtomiquement(const std::filesystem::path& cible, std::string_view octets) {
    std::random_device alea;
    std::filesystem::path temporaire = cible;
    temporaire += ".partiel-" + std::to_string(alea());

    std::string erreur;
    {
        Fichier f(std::fopen(temporaire.string().c_str(), "wb"));
        if (!f) return messageErrno(errno);
        if (!octets.empty() &&
            std::fwrite(octets.data(), 1, octets.size(), f.get()) != octets.size())
            erreur = messageErrno(errno);
        if (erreur.empty() && std::fflush(f.get()) != 0) erreur = messageErrno(errno);
#ifndef _WIN32
        if (erreur.empty() && ::fsync(::fileno(f.get())) != 0) erreur = messageErrno(errno);
#endif
        if (erreur.empty() && std::fclose(f.release()) != 0) erreur = messageErrno(errno);
    }
    std::error_code ec;
    if (erreur.empty()) {
        std::filesystem::rename(temporaire, cible, ec);
        if (!ec) return {};
        erreur = ec.message();
    }
    std::filesystem::remove(temporaire, ec);  // best effort: the reported error is the write's
    return erreur;
}

}  // namespace

ResultatCommande enregistrerFichierLocal(const std::filesystem::path& base,
                                         std::string_view dossierApp, std::string_view nomFichier,
                                         std::string_view contenuBase64) {
    const auto octets = decoderBase64(contenuBase64);
    if (!octets) return ResultatCommande::echec("Caractère base64 invalide");
    return enregistrerOctetsLocal(base, dossierApp, nomFichier, *octets);
}

ResultatCommande enregistrerOctetsLocal(const std::filesystem::path& base,
                                        std::string_view dossierApp, std::string_view nomFichier,
                                        std::string_view octets) {
    const std::string dossier = nettoyerNom(dossierApp, DOSSIER_PAR_DEFAUT);
    const std::string fichier = nettoyerNom(nomFichier, FICHIER_PAR_DEFAUT);

    const std::filesystem::path repertoire = base / dossier;
    std::error_code ec;
    std::filesystem::create_directories(repertoire, ec);
    if (ec) return ResultatCommande::echec("Création dossier impossible : " + ec.message());

    const std::filesystem::path chemin = repertoire / fichier;
    if (std::string erreur = ecrireAtomiquement(chemin, octets); !erreur.empty())
        return ResultatCommande::echec("Écriture fichier impossible : " + erreur);
    return ResultatCommande::succes(chemin.string());
}

}  // namespace ferrolia

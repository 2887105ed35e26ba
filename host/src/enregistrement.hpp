#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "commandes.hpp"

namespace ferrolia {

inline constexpr std::string_view DOSSIER_PAR_DEFAUT = "ZELVAR";
inline constexpr std::string_view FICHIER_PAR_DEFAUT = "document-zelvar.pdf";

// Writes the Base64 content as base/dossierApp/nomFichier (both names cleaned), replacing any file
// of that name, and answers the full path as text. Nothing is created when the content does not
// decode.
ResultatCommande enregistrerFichierLocal(const std::filesystem::path& base,
                                         std::string_view dossierApp, std::string_view nomFichier,
                                         std::string_view contenuBase64);

// The same with the file's bytes as they are.
ResultatCommande enregistrerOctetsLocal(const std::filesystem::path& base,
                                        std::string_view dossierApp, std::string_view nomFichier,
                                        std::string_view octets);

// The same with the bytes written as `lire` hands them out: a large file is never held whole. A
// failed reading leaves no file and is reported.
ResultatCommande enregistrerFluxLocal(const std::filesystem::path& base,
                                      std::string_view dossierApp, std::string_view nomFichier,
                                      const LectureOctets& lire);

// The error text of a file whose bytes could not all be read.
std::string texteContenuInterrompu();

// A file being written beside its final name (base/dossierApp/nomFichier, both names cleaned). It
// replaces any file of that name only once complete and on disk, so a failed or interrupted save
// never leaves a truncated file there; dropped unfinished, it leaves nothing.
class FichierEnCours {
  public:
    // Creates the folder and the temporary file; the error text for the page on failure.
    static std::variant<FichierEnCours, std::string> ouvrir(const std::filesystem::path& base,
                                                           std::string_view dossierApp,
                                                           std::string_view nomFichier);
    FichierEnCours(FichierEnCours&& autre) noexcept
        : cible_(std::move(autre.cible_)),
          temporaire_(std::exchange(autre.temporaire_, {})),
          flux_(std::move(autre.flux_)) {}
    FichierEnCours& operator=(FichierEnCours&&) = delete;
    ~FichierEnCours();

    // Appends what `lire` hands out; the error text on failure.
    std::optional<std::string> ecrire(const LectureOctets& lire);
    // Flushes to disk and puts the file in place: its full path, or the error.
    ResultatCommande terminer();

  private:
    FichierEnCours() = default;
    struct FermerFichier {
        void operator()(std::FILE* f) const;
    };
    std::filesystem::path cible_;
    std::filesystem::path temporaire_;  // empty once put in place
    std::unique_ptr<std::FILE, FermerFichier> flux_;
};

// Files the page sends in several calls (each part a request of its own: WebKit carries a body of
// a few megabytes far faster per byte than one of tens). Opened, filled in order, then put in
// place or abandoned; those never finished are removed with this object. At most MAXIMUM are kept:
// a new one drops the one left idle the longest (a page reloaded in the middle of a save never
// comes back for it), never one a call is working on.
class EnvoisFichiers {
  public:
    static constexpr std::size_t MAXIMUM = 8;

    // The new file's identifier (a text), or the error.
    ResultatCommande ouvrir(const std::filesystem::path& base, std::string_view dossierApp,
                            std::string_view nomFichier);
    // Appends one part. A failure abandons the file.
    ResultatCommande ajouter(std::string_view identifiant, const LectureOctets& lire);
    // Puts the file in place: its full path, or the error.
    ResultatCommande terminer(std::string_view identifiant);
    ResultatCommande abandonner(std::string_view identifiant);

  private:
    std::unique_ptr<FichierEnCours> prendre(std::string_view identifiant);
    void rendre(std::string_view identifiant, std::unique_ptr<FichierEnCours> fichier);

    struct Envoi {
        std::unique_ptr<FichierEnCours> fichier;  // null while a call works on it
        std::uint64_t dernierUsage = 0;
    };
    std::mutex verrou_;
    std::map<std::string, Envoi, std::less<>> envois_;
    std::uint64_t horloge_ = 0;
};

std::string texteEnvoiInconnu();
std::string texteTropDEnvois();

}  // namespace ferrolia

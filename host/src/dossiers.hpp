#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ferrolia {

// Where the user's files may go, as the operating system reports them.
struct SourcesDossiers {
    // Windows: USERPROFILE. Linux: $HOME.
    std::optional<std::filesystem::path> profil;
    // Linux only: the XDG documents folder, when the user has one configured.
    std::optional<std::filesystem::path> documentsUtilisateur;
    // Windows: LOCALAPPDATA. Linux: $XDG_DATA_HOME.
    std::optional<std::filesystem::path> donneesLocales;
    std::filesystem::path temporaire;
};

// Reads one environment variable; nullopt when unset. Empty values count as unset.
using LecteurVariable = std::function<std::optional<std::string>(const char* nom)>;

LecteurVariable lecteurEnvironnementProcessus();

SourcesDossiers lireSourcesDossiers(const LecteurVariable& variable,
                                    std::optional<std::filesystem::path> documentsUtilisateur,
                                    std::filesystem::path temporaire);

// Base folder of saved files: the documents folder, else the local application-data folder, else
// the temporary folder.
std::filesystem::path choisirDossierBase(const SourcesDossiers& sources);

}  // namespace ferrolia

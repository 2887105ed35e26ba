/*
 * Decides under which folder files are saved. lireSourcesDossiers gathers the candidate paths
 * without judging them, and choisirDossierBase then takes the first one present. Environment
 * lookups go through a function passed in, so the gathering also works with another source of
 * variables.
 */
#include "dossiers.hpp"

#include <cstdlib>

namespace ferrolia {

#ifdef _WIN32
constexpr const char* VARIABLE_PROFIL = "USERPROFILE";
constexpr const char* VARIABLE_DONNEES_LOCALES = "LOCALAPPDATA";
#else
constexpr const char* VARIABLE_PROFIL = "HOME";
constexpr const char* VARIABLE_DONNEES_LOCALES = "XDG_DATA_HOME";
#endif

LecteurVariable lecteurEnvironnementProcessus() {
    return [](const char* nom) -> std::optional<std::string> {
        const char* valeur = std::getenv(nom);
        // An empty HOME would otherwise count as a profile and yield the relative path
        // "Documents", under the current directory.
        if (valeur == nullptr || *valeur == '\0') return std::nullopt;
        return std::string(valeur);
    };
}

SourcesDossiers lireSourcesDossiers(const LecteurVariable& variable,
                                    std::optional<std::filesystem::path> documentsUtilisateur,
                                    std::filesystem::path temporaire) {
    SourcesDossiers sources;
    sources.documentsUtilisateur = std::move(documentsUtilisateur);
    if (auto profil = variable(VARIABLE_PROFIL)) sources.profil = *profil;
    if (auto donnees = variable(VARIABLE_DONNEES_LOCALES)) sources.donneesLocales = *donnees;
    sources.temporaire = std::move(temporaire);
    return sources;
}

// With HOME=/home/u and no documents folder given, the answer is /home/u/Documents. Nothing is
// checked on disk here.
std::filesystem::path choisirDossierBase(const SourcesDossiers& sources) {
    if (sources.documentsUtilisateur) return *sources.documentsUtilisateur;
    if (sources.profil) return *sources.profil / "Documents";
    if (sources.donneesLocales) return *sources.donneesLocales;
    return sources.temporaire;
}

}  // namespace ferrolia

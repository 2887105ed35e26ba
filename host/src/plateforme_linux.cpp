#include <gio/gio.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plateforme.hpp"

namespace ferrolia {

namespace {

// The variables poserReglageEnvironnement set itself (not the user's own).
struct ReglagesPoses {
    std::mutex verrou;
    std::vector<std::string> noms;
};

ReglagesPoses& reglagesPoses() {
    static ReglagesPoses reglages;
    return reglages;
}

}  // namespace

void poserReglageEnvironnement(const char* nom, const char* valeur) {
    if (g_getenv(nom) != nullptr) return;
    g_setenv(nom, valeur, FALSE);
    auto& reglages = reglagesPoses();
    const std::lock_guard verrou(reglages.verrou);
    reglages.noms.emplace_back(nom);
}

SourcesDossiers sourcesDossiersSysteme() {
    std::optional<std::filesystem::path> documents;
    // GLib reads the user's XDG folder configuration (user-dirs.dirs); nullptr when absent.
    if (const char* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)) documents = xdg;
    return lireSourcesDossiers(lecteurEnvironnementProcessus(), std::move(documents),
                               std::filesystem::temp_directory_path());
}

std::optional<std::string> ouvrirAvecProgrammeParDefaut(const std::string& cible) {
    std::unique_ptr<char, decltype(&g_free)> uri(nullptr, g_free);
    if (g_path_is_absolute(cible.c_str())) {
        std::unique_ptr<GFile, decltype(&g_object_unref)> fichier(
            g_file_new_for_path(cible.c_str()), g_object_unref);
        uri.reset(g_file_get_uri(fichier.get()));
    } else {
        uri.reset(g_strdup(cible.c_str()));
    }
    // The window's own rendering settings are not the opened program's.
    std::unique_ptr<GAppLaunchContext, decltype(&g_object_unref)> contexte(
        g_app_launch_context_new(), g_object_unref);
    {
        auto& reglages = reglagesPoses();
        const std::lock_guard verrou(reglages.verrou);
        for (const auto& nom : reglages.noms)
            g_app_launch_context_unsetenv(contexte.get(), nom.c_str());
    }
    // GIO starts the default handler's program itself, with the URI as one argument (no shell).
    GError* erreur = nullptr;
    if (g_app_info_launch_default_for_uri(uri.get(), contexte.get(), &erreur)) return std::nullopt;
    std::string texte = erreur != nullptr ? erreur->message : "erreur inconnue";
    g_clear_error(&erreur);
    return texte;
}

}  // namespace ferrolia

#include "lan/pages.hpp"

#include <array>
#include <fstream>
#include <iterator>
#include <utility>

#include "lan/texte.hpp"

namespace lan {

Pages::Pages(SourcePages embarquees, std::filesystem::path dossier)
    : embarquees_(std::move(embarquees)), dossier_(std::move(dossier)) {}

std::optional<std::string> Pages::lire(std::string_view chemin) const {
    if (embarquees_) {
        if (auto contenu = embarquees_(chemin)) return contenu;
    }
    if (dossier_.empty()) return std::nullopt;
    std::error_code erreur;
    const auto fichier = dossier_ / std::filesystem::path(std::string(chemin));
    if (!std::filesystem::is_regular_file(fichier, erreur)) return std::nullopt;
    std::ifstream entree(fichier, std::ios::binary);
    if (!entree) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(entree)), std::istreambuf_iterator<char>());
}

Reponse Pages::servir(std::string_view chemin) const {
    if (chemin == "/" || chemin == "/rejoindre-equipe" ||
        chemin.starts_with("/rejoindre-equipe/")) {
        return pageApplication();
    }
    const std::size_t barre = chemin.rfind('/');
    const std::string_view segment =
        barre == std::string_view::npos ? chemin : chemin.substr(barre + 1);
    if (segment.find('.') == std::string_view::npos) return pageApplication();

    std::string_view relatif = chemin;
    while (!relatif.empty() && relatif.front() == '/') relatif.remove_prefix(1);
    if (!estCheminDePage(relatif)) return reponseTexte(404, "Not Found");
    auto contenu = lire(relatif);
    if (!contenu) return reponseTexte(404, "Not Found");
    Reponse r{200, std::string(typeContenu(relatif)), {}};
    r.ajouter(std::move(*contenu));
    return r;
}

Reponse Pages::pageApplication() const {
    // The page built for collaborators' browsers names their start-up code up front; a page
    // folder without it still works from index.html.
    auto index = lire(kPageCollaborateur);
    if (!index) index = lire("index.html");
    if (!index) return reponseTexte(404, "index.html introuvable");
    Reponse r{200, std::string(kTypeHtml), {}};
    r.ajouter(injecterMeta(utf8Valide(*index)));
    return r;
}

bool estCheminDePage(std::string_view relatif) {
    // Never leave the page folder, on any platform: no parent steps, no root ("/x", "\\x"),
    // no drive or device ("C:", "\\\\host\\share", "x:stream"), no backslash at all, and no
    // NUL that would cut the name short.
    return !relatif.empty() && relatif.front() != '/' &&
           relatif.find("..") == std::string_view::npos &&
           relatif.find_first_of(std::string_view("\\:\0", 3)) == std::string_view::npos;
}

std::string_view typeContenu(std::string_view chemin) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kTypes{{
        {".html", "text/html; charset=utf-8"},
        {".js", "application/javascript; charset=utf-8"},
        {".mjs", "application/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".json", "application/json; charset=utf-8"},
        {".woff2", "font/woff2"},
        {".ico", "image/x-icon"},
    }};
    const std::string bas = minuscules(chemin);
    for (const auto& [extension, type] : kTypes) {
        if (std::string_view(bas).ends_with(extension)) return type;
    }
    return "application/octet-stream";
}

std::string injecterMeta(std::string_view html) {
    constexpr std::string_view kFinHead = "</head>";
    std::string sortie;
    sortie.reserve(html.size() + kMetaHote.size());
    std::size_t depuis = 0;
    bool trouve = false;
    while (true) {
        const std::size_t pos = html.find(kFinHead, depuis);
        if (pos == std::string_view::npos) break;
        trouve = true;
        sortie.append(html.substr(depuis, pos - depuis));
        sortie.append(kMetaHote);
        sortie.append(kFinHead);
        depuis = pos + kFinHead.size();
    }
    if (!trouve) return std::string(kMetaHote) + std::string(html);
    sortie.append(html.substr(depuis));
    return sortie;
}

}  // namespace lan

#include "lan/pages.hpp"

#include <array>
#include <fstream>
#include <iterator>
#include <utility>

#include "lan/texte.hpp"

namespace lan {

Pages::Pages(SourcePages embarquees, std::filesystem::path dossier)
    : embarquees_(std::move(embarquees)), dossier_(std::move(dossier)) {}

std::shared_ptr<const std::string> Pages::lire(std::string_view chemin) const {
    if (auto contenu = lireEmbarque(chemin)) return contenu;
    return lireDisque(chemin);
}

std::shared_ptr<const std::string> Pages::lireEmbarque(std::string_view chemin) const {
    if (!embarquees_) return nullptr;
    const std::string cle(chemin);
    {
        const std::lock_guard garde(verrou_);
        if (const auto it = partages_.find(cle); it != partages_.end()) return it->second;
    }
    // Decompressed outside the lock; two first readers at once keep the first copy. Only
    // files that exist are kept, so the map never grows past the packaged set.
    auto contenu = embarquees_(chemin);
    if (!contenu) return nullptr;
    auto partage = std::make_shared<const std::string>(std::move(*contenu));
    const std::lock_guard garde(verrou_);
    return partages_.try_emplace(cle, std::move(partage)).first->second;
}

std::shared_ptr<const std::string> Pages::lireDisque(std::string_view chemin) const {
    if (dossier_.empty()) return nullptr;
    // Never through a symbolic link, at any step below the folder: a link placed there must not
    // hand out files from elsewhere on the computer.
    std::error_code erreur;
    std::filesystem::path fichier = dossier_;
    for (const auto& partie : std::filesystem::path(std::string(chemin))) {
        fichier /= partie;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(fichier, erreur))) {
            return nullptr;
        }
    }
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(fichier, erreur))) {
        return nullptr;
    }
    std::ifstream entree(fichier, std::ios::binary);
    if (!entree) return nullptr;
    return std::make_shared<const std::string>((std::istreambuf_iterator<char>(entree)),
                                               std::istreambuf_iterator<char>());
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
    // Browsers ask for this one on every load: it is the application's icon.
    const bool icone = relatif == "favicon.ico";
    auto contenu = lire(icone ? kIconeApplication : relatif);
    if (!contenu) return reponseTexte(404, "Not Found");
    Reponse r{200, std::string(typeContenu(icone ? kIconeApplication : relatif)), {}};
    r.corps.push_back(std::move(contenu));
    if (estFichierEmpreinte(relatif)) r.cache = std::string(kCacheImmuable);
    return r;
}

Reponse Pages::pageApplication() const {
    std::shared_ptr<const std::string> page;
    {
        const std::lock_guard garde(verrou_);
        page = pageApplication_;
    }
    if (!page) {
        // The page built for collaborators' browsers names their start-up code up front; a page
        // folder without it still works from index.html.
        // Kept when it comes from the packaged files, which never change; a page on disk is
        // read again each time, as a developer rebuilds it.
        auto index = lireEmbarque(kPageCollaborateur);
        if (!index) index = lireEmbarque("index.html");
        const bool embarquee = index != nullptr;
        if (!index) index = lireDisque(kPageCollaborateur);
        if (!index) index = lireDisque("index.html");
        if (!index) return reponseTexte(404, "index.html introuvable");
        page = std::make_shared<const std::string>(injecterMeta(utf8Valide(*index)));
        if (embarquee) {
            const std::lock_guard garde(verrou_);
            pageApplication_ = page;
        }
    }
    Reponse r{200, std::string(kTypeHtml), {}};
    r.corps.push_back(std::move(page));
    return r;
}

bool estFichierEmpreinte(std::string_view relatif) {
    if (!relatif.starts_with("assets/")) return false;
    const std::size_t point = relatif.rfind('.');
    const std::size_t barre = relatif.rfind('/');
    // "{name}-{8 characters of the hash}.{extension}", as the page's build names them.
    constexpr std::size_t kEmpreinte = 8;
    if (point == std::string_view::npos || point < barre + kEmpreinte + 3) return false;
    const std::string_view empreinte = relatif.substr(point - kEmpreinte, kEmpreinte);
    if (relatif[point - kEmpreinte - 1] != '-') return false;
    return empreinte.find_first_not_of(
               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") ==
           std::string_view::npos;
}

// Any ".." is refused, even inside a name such as "a..b.js". The explicit length 3 keeps the NUL
// in the searched set, since a plain literal would stop before it.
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
    // The dot is part of each suffix, so ".js" matches neither "a.mjs" nor "a.json" and the order
    // of the table does not matter.
    for (const auto& [extension, type] : kTypes) {
        if (std::string_view(bas).ends_with(extension)) return type;
    }
    return "application/octet-stream";
}

// Puts kMetaHote before each "</head>", matched in lower case only. Without one, the tag goes at
// the very start, so the result contains it in either case.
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

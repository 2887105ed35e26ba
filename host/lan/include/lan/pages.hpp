// The application's page files as served to browsers of the network.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lan/reponse.hpp"

namespace lan {

// Looks a page file up by its relative path ("index.html", "assets/app.js"); nothing when
// absent. The desktop host hands over the files packaged in its executable this way.
using SourcePages = std::function<std::optional<std::string>(std::string_view chemin)>;

// The packaged files first, then a folder on disk (development builds only). Each packaged
// file is decompressed once and its bytes shared by every answer that sends it, as the snapshot
// is: a thousand downloads of the same file hold one copy.
class Pages {
  public:
    Pages(SourcePages embarquees, std::filesystem::path dossier);

    std::shared_ptr<const std::string> lire(std::string_view chemin) const;

    // GET or HEAD of a non-API path.
    Reponse servir(std::string_view chemin) const;

    // The application page (collaborateur.html, else index.html) with the collaborator meta tag,
    // or 404 "index.html introuvable".
    Reponse pageApplication() const;

  private:
    std::shared_ptr<const std::string> lireEmbarque(std::string_view chemin) const;
    std::shared_ptr<const std::string> lireDisque(std::string_view chemin) const;
    SourcePages embarquees_;
    std::filesystem::path dossier_;
    mutable std::mutex verrou_;
    mutable std::unordered_map<std::string, std::shared_ptr<const std::string>> partages_;
    mutable std::shared_ptr<const std::string> pageApplication_;
};

// Files under assets/ whose name carries the build's content hash ("index-Bx_CpWMY.js"): their
// bytes never change under that name, so browsers may keep them.
bool estFichierEmpreinte(std::string_view relatif);
inline constexpr std::string_view kCacheImmuable = "public, max-age=31536000, immutable";

inline constexpr std::string_view kPageCollaborateur = "collaborateur.html";
// What /favicon.ico answers.
inline constexpr std::string_view kIconeApplication = "favicon.svg";
inline constexpr std::string_view kMetaHote = R"(<meta name="zelvar-wifi-host" content="1" />)";

// A relative path that stays inside the page folder whatever the platform's path rules.
bool estCheminDePage(std::string_view relatif);

std::string_view typeContenu(std::string_view chemin);
std::string injecterMeta(std::string_view html);

}  // namespace lan

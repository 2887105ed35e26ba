// The application's page files as served to browsers of the network.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lan/reponse.hpp"

namespace lan {

// Looks a page file up by its relative path ("index.html", "assets/app.js"); nothing when
// absent. The desktop host hands over the files packaged in its executable this way.
using SourcePages = std::function<std::optional<std::string>(std::string_view chemin)>;

// The packaged files first, then a folder on disk.
class Pages {
  public:
    Pages(SourcePages embarquees, std::filesystem::path dossier);

    std::optional<std::string> lire(std::string_view chemin) const;

    // GET or HEAD of a non-API path.
    Reponse servir(std::string_view chemin) const;

    // The application page (collaborateur.html, else index.html) with the collaborator meta tag,
    // or 404 "index.html introuvable".
    Reponse pageApplication() const;

  private:
    SourcePages embarquees_;
    std::filesystem::path dossier_;
};

inline constexpr std::string_view kPageCollaborateur = "collaborateur.html";
inline constexpr std::string_view kMetaHote = R"(<meta name="zelvar-wifi-host" content="1" />)";

// A relative path that stays inside the page folder whatever the platform's path rules.
bool estCheminDePage(std::string_view relatif);

std::string_view typeContenu(std::string_view chemin);
std::string injecterMeta(std::string_view html);

}  // namespace lan

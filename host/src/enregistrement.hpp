#pragma once

#include <filesystem>
#include <string_view>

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

}  // namespace ferrolia

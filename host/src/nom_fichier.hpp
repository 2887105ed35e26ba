#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ferrolia {

// Makes a file or folder name from the page safe to join to a base folder: only ASCII letters,
// digits, space, "_", "-" and "." survive, so the name can never climb out of its folder nor carry
// a separator. Returns `repli` when nothing usable remains.
// A device name of Windows ("CON", "NUL.pdf", "com1.csv") gets a leading "_"; a name over
// LONGUEUR_NOM_MAX characters is shortened, its extension kept.
std::string nettoyerNom(std::string_view nom, std::string_view repli);

inline constexpr std::size_t LONGUEUR_NOM_MAX = 200;

// Only the kinds of documents the application writes are handed to the system to open after
// saving (PDF, CSV, JSON, SVG, PNG, printable HTML): never a program or a script.
bool estDocumentOuvrable(std::string_view nom);

}  // namespace ferrolia

#pragma once

#include <optional>
#include <string>

#include "dossiers.hpp"

namespace ferrolia {

// Operating-system services of the host, one implementation per platform
// (plateforme_linux.cpp, plateforme_windows.cpp).

SourcesDossiers sourcesDossiersSysteme();

// Opens a file path or an address with the user's default program. The target is handed over as
// one argument, never through a command interpreter. The error text on failure.
std::optional<std::string> ouvrirAvecProgrammeParDefaut(const std::string& cible);

}  // namespace ferrolia

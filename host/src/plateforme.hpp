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

// Sets a variable of this process's environment, which the window toolkit and its web view helper
// processes read, unless the user has set it already. Programs opened for the user with
// ouvrirAvecProgrammeParDefaut do not inherit a value set here (Linux).
void poserReglageEnvironnement(const char* nom, const char* valeur);

}  // namespace ferrolia

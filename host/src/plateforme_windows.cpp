// Windows counterpart of plateforme_linux.cpp, for the WebView2 build of the host.
#include <shellapi.h>
#include <windows.h>

#include "plateforme.hpp"

namespace ferrolia {

SourcesDossiers sourcesDossiersSysteme() {
    return lireSourcesDossiers(lecteurEnvironnementProcessus(), std::nullopt,
                               std::filesystem::temp_directory_path());
}

std::optional<std::string> ouvrirAvecProgrammeParDefaut(const std::string& cible) {
    // ShellExecuteW hands the target to its registered handler directly: unlike "cmd /C start",
    // nothing in the text can be read as interpreter syntax.
    const int taille = MultiByteToWideChar(CP_UTF8, 0, cible.c_str(), -1, nullptr, 0);
    std::wstring large(static_cast<std::size_t>(taille), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, cible.c_str(), -1, large.data(), taille);
    const auto code = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", large.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (code > 32) return std::nullopt;
    return "code " + std::to_string(code);
}

void poserReglageEnvironnement(const char* nom, const char* valeur) {
    // ShellExecuteW takes no environment of its own: opened programs inherit the value here.
    if (GetEnvironmentVariableA(nom, nullptr, 0) == 0) SetEnvironmentVariableA(nom, valeur);
}

}  // namespace ferrolia

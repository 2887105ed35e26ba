/*
 * Turns arbitrary text into a usable file name, and tells by extension which documents may be
 * opened. nettoyerNom replaces characters first, then trims, then falls back or goes on to
 * sansNomReserve and last to raccourcir. The order matters: the later steps count on pure ASCII,
 * and the length limit must include a "_" added for a reserved name.
 */
#include "nom_fichier.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace ferrolia {

namespace {

bool estAutorise(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '_' || c == '-' || c == '.';
}

bool estEspace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string minuscules(std::string_view texte) {
    std::string bas(texte);
    // std::tolower is undefined for negative values, hence the unsigned char parameter.
    std::ranges::transform(bas, bas.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return bas;
}

// Windows opens a device, not a file, for these names whatever their extension ("NUL.pdf").
std::string sansNomReserve(std::string_view nom) {
    // Cut at the first dot, not the last: "nul.tar.pdf" gives "nul" and becomes "_nul.tar.pdf".
    // "Com1 .csv" gives "com1" once trimmed and lowercased, while "console.pdf" and "com10.csv"
    // pass unchanged.
    std::string_view radical = nom.substr(0, nom.find('.'));
    while (!radical.empty() && estEspace(radical.back())) radical.remove_suffix(1);
    const std::string bas = minuscules(radical);
    static constexpr std::array<std::string_view, 4> SIMPLES{"con", "prn", "aux", "nul"};
    const bool simple = std::ranges::find(SIMPLES, bas) != SIMPLES.end();
    const bool numerote = bas.size() == 4 && (bas.starts_with("com") || bas.starts_with("lpt")) &&
                          bas[3] >= '0' && bas[3] <= '9';
    // Built by appending: GCC 12 warns wrongly (-Wrestrict) on "_" + std::string at -O2.
    std::string resultat;
    if (simple || numerote) resultat.push_back('_');
    resultat.append(nom);
    return resultat;
}

// Over the longest name kept, the end of the name goes, never its extension.
std::string raccourcir(std::string nom) {
    if (nom.size() <= LONGUEUR_NOM_MAX) return nom;
    const std::size_t point = nom.rfind('.');
    // A last dot more than 16 characters from the end is not taken for an extension. For 250
    // characters ending in ".pdf", the extension counts 4 and the stem keeps 196, 200 in all.
    const std::size_t longueurExtension =
        point != std::string::npos && nom.size() - point <= 16 ? nom.size() - point : 0;
    std::string radical = nom.substr(0, LONGUEUR_NOM_MAX - longueurExtension);
    // The cut may fall just after a space or dot; left there, a dot would meet the extension's own
    // and form "..".
    while (!radical.empty() && (estEspace(radical.back()) || radical.back() == '.')) {
        radical.pop_back();
    }
    return radical + nom.substr(nom.size() - longueurExtension);
}

}  // namespace

std::string nettoyerNom(std::string_view nom, std::string_view repli) {
    std::string propre;
    propre.reserve(nom.size());
    for (char c : nom) {
        const auto octet = static_cast<unsigned char>(c);
        // One "_" per character, not per byte: UTF-8 continuation bytes add nothing.
        if ((octet & 0xC0) == 0x80) continue;
        // Tabs and line breaks become "_" here, so the trimming below meets only plain spaces.
        // "é.pdf" gives "_.pdf".
        propre.push_back(estAutorise(octet) ? c : '_');
    }

    std::string_view vue = propre;
    while (!vue.empty() && estEspace(vue.front())) vue.remove_prefix(1);
    while (!vue.empty() && estEspace(vue.back())) vue.remove_suffix(1);
    while (!vue.empty() && vue.front() == '.') vue.remove_prefix(1);
    while (!vue.empty() && vue.back() == '.') vue.remove_suffix(1);

    // "../etc" has become "_etc" by now, but "a..b" still holds ".." and gives way to `repli`.
    // That text is returned as it is, so the caller must pass a valid name.
    if (vue.empty() || vue.find("..") != std::string_view::npos) return std::string(repli);
    return raccourcir(sansNomReserve(vue));
}

bool estDocumentOuvrable(std::string_view nom) {
    static constexpr std::array<std::string_view, 6> OUVRABLES{".pdf", ".csv", ".json",
                                                               ".svg", ".png", ".html"};
    // Only the end counts, in either case: "Facture.PDF" passes, "facture.pdf.exe" does not.
    const std::string bas = minuscules(nom);
    return std::ranges::any_of(OUVRABLES, [&](std::string_view ext) { return bas.ends_with(ext); });
}

}  // namespace ferrolia

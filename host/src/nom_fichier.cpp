#include "nom_fichier.hpp"

namespace ferrolia {

namespace {

bool estAutorise(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '_' || c == '-' || c == '.';
}

bool estEspace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string nettoyerNom(std::string_view nom, std::string_view repli) {
    std::string propre;
    propre.reserve(nom.size());
    for (char c : nom) {
        const auto octet = static_cast<unsigned char>(c);
        // One "_" per character, not per byte: UTF-8 continuation bytes add nothing.
        if ((octet & 0xC0) == 0x80) continue;
        propre.push_back(estAutorise(octet) ? c : '_');
    }

    std::string_view vue = propre;
    while (!vue.empty() && estEspace(vue.front())) vue.remove_prefix(1);
    while (!vue.empty() && estEspace(vue.back())) vue.remove_suffix(1);
    while (!vue.empty() && vue.front() == '.') vue.remove_prefix(1);
    // Windows drops trailing dots and spaces from a name ("facture ." opens "facture"): both go,
    // so that the path given back is the file's.
    while (!vue.empty() && (vue.back() == '.' || vue.back() == ' ')) vue.remove_suffix(1);

    if (vue.empty() || vue.find("..") != std::string_view::npos) return std::string(repli);
    return std::string(vue);
}

}  // namespace ferrolia

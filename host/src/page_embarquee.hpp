#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ferrolia {

// One file of the built page, stored gzip-compressed inside the executable. The gzip form can go
// out as is to a client that accepts it; `decompresser` gives the original bytes.
struct FichierEmbarque {
    std::string_view chemin;  // relative, "/"-separated, e.g. "assets/index-abc.js"
    std::string_view typeMime;
    std::string_view gzip;
    std::size_t taille;  // uncompressed
};

// Generated at build time from the page's dist/ folder (host/outils/embarquer_page.cpp).
std::span<const FichierEmbarque> fichiersEmbarques();

// "" and "/" name the entry page; a leading "/" is ignored. nullptr when there is no such file.
const FichierEmbarque* trouverFichierEmbarque(std::string_view chemin);

std::optional<std::string> decompresser(const FichierEmbarque& fichier);

}  // namespace ferrolia

/*
 * Finds packaged files by scanning the embedded table in order, and restores their original bytes
 * with a single zlib call into a buffer of the recorded size.
 */
#include "page_embarquee.hpp"

#include <zlib.h>

namespace ferrolia {

const FichierEmbarque* trouverFichierEmbarque(std::string_view chemin) {
    while (chemin.starts_with('/')) chemin.remove_prefix(1);
    if (chemin.empty()) chemin = "index.html";
    for (const FichierEmbarque& fichier : fichiersEmbarques())
        if (fichier.chemin == chemin) return &fichier;
    return nullptr;
}

std::optional<std::string> decompresser(const FichierEmbarque& fichier) {
    std::string sortie(fichier.taille, '\0');
    z_stream flux{};
    // 16 + MAX_WBITS: gzip wrapper.
    if (inflateInit2(&flux, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(fichier.gzip.data()));
    flux.avail_in = static_cast<uInt>(fichier.gzip.size());
    flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
    flux.avail_out = static_cast<uInt>(sortie.size());
    const int etat = inflate(&flux, Z_FINISH);
    // The buffer holds exactly `taille` bytes: a longer stream cannot reach Z_STREAM_END and a
    // shorter one misses the total, so both give nullopt, not partial data.
    const bool complet = etat == Z_STREAM_END && flux.total_out == fichier.taille;
    inflateEnd(&flux);
    if (!complet) return std::nullopt;
    return sortie;
}

}  // namespace ferrolia

/*
 * Builds gzip answers whose long tail is compressed a single time: a request deflates its own
 * short beginning and joins it to the cached blocks of the tail. The pieces form one valid stream
 * because the beginning ends byte-aligned, and the closing checksum is combined from those of both
 * parts. The tail is shared by pointer, so answering copies none of it.
 */
#include "lan/compression.hpp"

#include <zlib.h>

#include <array>
#include <cstdint>

namespace lan {

namespace {

// Raw deflate of `texte`: ended by a sync flush (byte-aligned, more may follow) or as the
// stream's last block. Speed over ratio, as web servers do by default.
std::string deflateBrut(std::string_view texte, bool dernier) {
    z_stream flux{};
    // Negative window bits ask zlib for raw blocks, without a header or checksum that would break
    // the joined stream.
    deflateInit2(&flux, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string sortie;
    // The single deflate call below must fit all its output; the margin leaves room for the flush
    // marker.
    sortie.resize(deflateBound(&flux, static_cast<uLong>(texte.size())) + 16);
    flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texte.data()));
    flux.avail_in = static_cast<uInt>(texte.size());
    flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
    flux.avail_out = static_cast<uInt>(sortie.size());
    deflate(&flux, dernier ? Z_FINISH : Z_SYNC_FLUSH);
    sortie.resize(flux.total_out);
    deflateEnd(&flux);
    return sortie;
}

unsigned long crc(std::string_view texte) {
    return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(texte.data()),
                 static_cast<uInt>(texte.size()));
}

void ajouterMot32(std::string& sortie, std::uint32_t valeur) {
    // Lowest byte first, as gzip expects: 0x01020304 is written 04 03 02 01.
    for (int i = 0; i < 4; ++i) sortie.push_back(static_cast<char>((valeur >> (8 * i)) & 0xFF));
}

constexpr std::array<char, 10> kEnteteGzip{'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, 3};

}  // namespace

FinSnapshot::FinSnapshot(std::string texte)
    : texte_(std::make_shared<const std::string>(std::move(texte))) {}

std::vector<std::shared_ptr<const std::string>> FinSnapshot::gzip(std::string_view debut) {
    // Simultaneous first requests wait here for one compression, then share it.
    std::call_once(compressee_, [this] {
        deflate_ = std::make_shared<const std::string>(deflateBrut(*texte_, true));
        crc_ = crc(*texte_);
    });
    auto tete = std::make_shared<std::string>(kEnteteGzip.begin(), kEnteteGzip.end());
    *tete += deflateBrut(debut, false);
    auto fin = std::make_shared<std::string>();
    // The tail's length is needed to shift the first checksum past it.
    const auto crcTotal = crc32_combine(crc(debut), crc_, static_cast<z_off_t>(texte_->size()));
    ajouterMot32(*fin, static_cast<std::uint32_t>(crcTotal));
    ajouterMot32(*fin, static_cast<std::uint32_t>(debut.size() + texte_->size()));
    return {std::move(tete), deflate_, std::move(fin)};
}

std::string gzipComplet(std::string_view texte) {
    FinSnapshot fin{std::string(texte)};
    std::string tout;
    for (const auto& morceau : fin.gzip("")) tout += *morceau;
    return tout;
}

}  // namespace lan

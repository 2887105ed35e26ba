/*
 * Turns a text into a keyed fingerprint of 32 lowercase hexadecimal digits by joining two 64-bit
 * SipHash-2-4 results, computed with two separate key pairs. The text is absorbed in eight-byte
 * little-endian words, two rounds per word, and four more rounds close the state. The keys are set
 * on first use and kept until the process ends, so fingerprints are to be compared within one run.
 */
#include "lan/empreinte.hpp"

#include <array>
#include <cstring>

#include "lan/sessions.hpp"

namespace lan {

namespace {

constexpr std::uint64_t tourner(std::uint64_t x, int b) {
    // b must stay between 1 and 63, since shifting a 64-bit value by 64 is undefined.
    return (x << b) | (x >> (64 - b));
}

struct Etat {
    std::uint64_t v0, v1, v2, v3;
    void tour() {
        v0 += v1;
        v1 = tourner(v1, 13);
        v1 ^= v0;
        v0 = tourner(v0, 32);
        v2 += v3;
        v3 = tourner(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = tourner(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = tourner(v1, 17);
        v1 ^= v2;
        v2 = tourner(v2, 32);
    }
    void mot(std::uint64_t m) {
        v3 ^= m;
        tour();
        tour();
        v0 ^= m;
    }
};

std::uint64_t lirePetitBoutiste(const unsigned char* p, std::size_t n) {
    std::uint64_t m = 0;
    for (std::size_t i = 0; i < n; ++i) m |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return m;
}

struct Cle {
    std::uint64_t k0 = 0, k1 = 0, k2 = 0, k3 = 0;
    Cle() {
        std::array<unsigned char, 32> octets{};
        // Without the secure source, a fixed key still gives stable answers (never a crash).
        if (!remplirAleatoire(octets)) octets.fill(0x5a);
        k0 = lirePetitBoutiste(octets.data(), 8);
        k1 = lirePetitBoutiste(octets.data() + 8, 8);
        k2 = lirePetitBoutiste(octets.data() + 16, 8);
        k3 = lirePetitBoutiste(octets.data() + 24, 8);
    }
};

}  // namespace

std::uint64_t sipHash24(std::uint64_t k0, std::uint64_t k1, std::string_view texte) {
    Etat e{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
           k1 ^ 0x7465646279746573ULL};
    const auto* p = reinterpret_cast<const unsigned char*>(texte.data());
    const std::size_t n = texte.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) e.mot(lirePetitBoutiste(p + i, 8));
    // Absorbed even when no byte remains: at most 7 bytes fill the low end and the length modulo
    // 256 takes the top one. For 11 bytes, this word holds bytes 8 to 10, with 0x0B on top.
    e.mot(lirePetitBoutiste(p + i, n - i) | (static_cast<std::uint64_t>(n & 0xFF) << 56));
    e.v2 ^= 0xFF;
    for (int r = 0; r < 4; ++r) e.tour();
    return e.v0 ^ e.v1 ^ e.v2 ^ e.v3;
}

std::string empreinteSecrete(std::string_view texte) {
    static const Cle cle;
    constexpr std::string_view kHexa = "0123456789abcdef";
    std::string sortie;
    for (const std::uint64_t h :
         {sipHash24(cle.k0, cle.k1, texte), sipHash24(cle.k2, cle.k3, texte)}) {
        for (int d = 60; d >= 0; d -= 4) sortie.push_back(kHexa[(h >> d) & 0xF]);
    }
    return sortie;
}

}  // namespace lan

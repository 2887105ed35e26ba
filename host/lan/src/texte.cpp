/*
 * Pure text helpers that share no state. Most of the UTF-8 work rests on longueurSequence, which
 * measures one valid sequence or returns 0, and callers then step over a single byte, so their
 * loops always progress. decoderPourcent ends with utf8Valide, so its output is valid UTF-8
 * whatever bytes the escapes spell. Case folding and trimming look at ASCII only.
 */
#include "lan/texte.hpp"

#include <algorithm>
#include <cstdio>

namespace lan {

namespace {

constexpr std::string_view kRemplacement = "\xEF\xBF\xBD";

bool estEspace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Returns -1 for a non-hexadecimal character, so a caller must test the sign before combining two
// digits.
int valeurHexa(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of the valid UTF-8 sequence starting at `i`, or 0 when it is not one.
std::size_t longueurSequence(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return 1;
    std::size_t n;
    // Only the second byte has a range that depends on the first. The narrower limits reject
    // overlong forms (E0 80 80) and values above U+10FFFF (F4 90 80 80).
    unsigned char min1 = 0x80, max1 = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        if (b0 == 0xE0) min1 = 0xA0;
        if (b0 == 0xED) max1 = 0x9F;  // no UTF-16 surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        if (b0 == 0xF0) min1 = 0x90;
        if (b0 == 0xF4) max1 = 0x8F;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to s[i + n - 1]; a sequence cut off by the end of
    // the text counts as invalid.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        const unsigned char lo = k == 1 ? min1 : 0x80;
        const unsigned char hi = k == 1 ? max1 : 0xBF;
        if (b < lo || b > hi) return 0;
    }
    return n;
}

}  // namespace

std::string utf8Valide(std::string_view octets) {
    std::string sortie;
    sortie.reserve(octets.size());
    std::size_t i = 0;
    while (i < octets.size()) {
        const std::size_t n = longueurSequence(octets, i);
        // Each bad byte gives its own replacement: a lone E2 82 becomes two U+FFFD. The result can
        // then outgrow the reserved size, since one byte turns into three.
        if (n == 0) {
            sortie += kRemplacement;
            ++i;
        } else {
            sortie.append(octets.substr(i, n));
            i += n;
        }
    }
    return sortie;
}

// Keeps at most `n` characters without splitting a valid sequence; an invalid byte counts as one
// character and is copied unchanged.
std::string premiersCaracteres(std::string_view texte, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t compte = 0; i < texte.size() && compte < n; ++compte) {
        const std::size_t l = longueurSequence(texte, i);
        i += l == 0 ? 1 : l;
    }
    return std::string(texte.substr(0, std::min(i, texte.size())));
}

// The result is a view into the caller's buffer and must not outlive it.
std::string_view rogner(std::string_view texte) {
    while (!texte.empty() && estEspace(texte.front())) texte.remove_prefix(1);
    while (!texte.empty() && estEspace(texte.back())) texte.remove_suffix(1);
    return texte;
}

std::string minuscules(std::string_view texte) {
    std::string sortie(texte);
    for (char& c : sortie) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return sortie;
}

std::string decoderPourcent(std::string_view texte) {
    // Bytes are gathered first and validated together at the end: "%C3%A9" is one character, but
    // neither half is valid alone.
    std::string octets;
    octets.reserve(texte.size());
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const char c = texte[i];
        if (c == '%' && i + 2 < texte.size()) {
            const int h = valeurHexa(texte[i + 1]);
            const int l = valeurHexa(texte[i + 2]);
            if (h >= 0 && l >= 0) {
                octets.push_back(static_cast<char>(h * 16 + l));
                i += 2;
                continue;
            }
        }
        // An incomplete or malformed escape such as "%zz" keeps its "%" as it is. "%2B" gives a
        // real "+", because the branch above skips this replacement.
        octets.push_back(c == '+' ? ' ' : c);
    }
    return utf8Valide(octets);
}

std::string nettoyerNom(std::string_view nom, std::string_view repli) {
    std::string propre;
    propre.reserve(nom.size());
    // One "_" per character, not per byte: an accented letter is one character.
    for (std::size_t i = 0; i < nom.size();) {
        const char c = nom[i];
        const bool garde = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == ' ' || c == '_' || c == '-' || c == '.';
        propre.push_back(garde ? c : '_');
        const std::size_t l = longueurSequence(nom, i);
        i += l == 0 ? 1 : l;
    }
    std::string_view v = rogner(propre);
    while (!v.empty() && v.front() == '.') v.remove_prefix(1);
    while (!v.empty() && v.back() == '.') v.remove_suffix(1);
    // Inner dots survive the trimming, so "a..b" yields `repli`, as does a name made only of dots
    // or spaces.
    if (v.empty() || v.find("..") != std::string_view::npos) return std::string(repli);
    return std::string(v);
}

std::string instantIso(std::int64_t ms) {
    if (ms < 0) ms = 0;
    const std::int64_t jours = ms / 86'400'000;
    const std::int64_t resteMs = ms % 86'400'000;
    // Civil date from a day count (proleptic Gregorian calendar).
    const std::int64_t z = jours + 719'468;
    // Years are counted from 1 March, which puts the leap day last. For 1'772'359'200'000 ms, z =
    // 739'981, ere = 5, doe = 9'496, yoe = 26, doy = 0 and mp = 0, hence 2026-03-01.
    const std::int64_t ere = z / 146'097;
    const std::int64_t doe = z - ere * 146'097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t jour = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t mois = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t annee = yoe + ere * 400 + (mois <= 2 ? 1 : 0);
    char tampon[96];
    std::snprintf(
        tampon, sizeof tampon, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ",
        static_cast<long long>(annee), static_cast<long long>(mois), static_cast<long long>(jour),
        static_cast<long long>(resteMs / 3'600'000), static_cast<long long>(resteMs / 60'000 % 60),
        static_cast<long long>(resteMs / 1000 % 60), static_cast<long long>(resteMs % 1000));
    return tampon;
}

bool egalEnTempsConstant(std::string_view a, std::string_view b) {
    const std::size_t n = std::max(a.size(), b.size());
    // The length difference is recorded here because the loop pads the shorter text with zeros;
    // otherwise "a" would equal "a" followed by a null byte.
    unsigned difference = a.size() == b.size() ? 0U : 1U;
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        difference |= static_cast<unsigned>(x ^ y);
    }
    // Keeps the compiler from turning the loop into an early exit.
    volatile unsigned resultat = difference;
    return resultat == 0;
}

}  // namespace lan

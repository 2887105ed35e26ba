/*
 * Decodes Base64 by gathering six bits per character and emitting a byte as soon as eight are
 * held.
 */
#include "base64.hpp"

#include <cstdint>

namespace ferrolia {

namespace {

int valeurSextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool estEspaceAscii(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

}  // namespace

std::optional<std::string> decoderBase64(std::string_view texte) {
    std::string octets;
    octets.reserve(texte.size() / 4 * 3 + 3);
    std::uint32_t accumulateur = 0;
    int bits = 0;
    for (char c : texte) {
        if (estEspaceAscii(c)) continue;
        // Nothing after the first "=" is examined, not even invalid characters.
        if (c == '=') break;
        const int sextet = valeurSextet(c);
        if (sextet < 0) return std::nullopt;
        // At most 12 bits are pending, so older ones can shift out harmlessly. "TW" is 19 and 22,
        // giving 1238; shifted right by 4 that is 77, "M".
        accumulateur = (accumulateur << 6) | static_cast<std::uint32_t>(sextet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            octets.push_back(static_cast<char>((accumulateur >> bits) & 0xFF));
        }
    }
    // Leftover bits of an unpadded or truncated tail carry no whole byte and are dropped.
    return octets;
}

}  // namespace ferrolia

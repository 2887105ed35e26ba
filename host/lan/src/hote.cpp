/*
 * Accepts a host, with or without a port, when it is localhost, a name under .test, an IPv4
 * address or a bracketed IPv6 address; only the text is examined, no name is resolved.
 */
#include "lan/hote.hpp"

#define ASIO_STANDALONE
#define ASIO_NO_DEPRECATED
#include <asio/ip/address.hpp>
#include <string>

#include "lan/texte.hpp"

namespace lan {

namespace {

bool estPort(std::string_view port) {
    if (port.empty() || port.size() > 5) return false;
    for (const char c : port) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool estNomDeTest(std::string_view nom) {
    if (nom.ends_with('.')) nom.remove_suffix(1);
    constexpr std::string_view kDomaine = ".test";
    // The strict size test wants something before the suffix: "a.test" passes, ".test" alone does
    // not.
    if (nom.size() <= kDomaine.size() || !nom.ends_with(kDomaine)) return false;
    for (const char c : nom) {
        // Uppercase letters are refused here, which is why the caller passes the output of
        // minuscules.
        const bool permis =
            (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!permis) return false;
    }
    return nom.find("..") == std::string_view::npos && !nom.starts_with('.');
}

}  // namespace

bool estHoteAccepte(std::string_view hote) {
    std::string_view nom = hote;
    if (nom.starts_with('[')) {
        const std::size_t fin = nom.find(']');
        if (fin == std::string_view::npos) return false;
        const std::string_view reste = nom.substr(fin + 1);
        if (!reste.empty() && !(reste.front() == ':' && estPort(reste.substr(1)))) return false;
        asio::error_code ec;
        (void)asio::ip::make_address_v6(std::string(nom.substr(1, fin - 1)), ec);
        return !ec;
    }
    // Outside brackets the first colon must start the port, so a bare "::1" fails: ":1" is not all
    // digits.
    if (const std::size_t dp = nom.find(':'); dp != std::string_view::npos) {
        if (!estPort(nom.substr(dp + 1))) return false;
        nom = nom.substr(0, dp);
    }
    const std::string bas = minuscules(nom);
    if (bas == "localhost" || estNomDeTest(bas)) return true;
    asio::error_code ec;
    (void)asio::ip::make_address_v4(bas, ec);
    return !ec;
}

}  // namespace lan

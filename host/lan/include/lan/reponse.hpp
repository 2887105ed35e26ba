// Responses of the service: a fixed five-line head and a body made of shared pieces, so the
// large cached snapshot text is sent without being copied for every request.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace lan {

inline constexpr std::string_view kTypeJson = "application/json; charset=utf-8";
inline constexpr std::string_view kTypeTexte = "text/plain";
inline constexpr std::string_view kTypeHtml = "text/html; charset=utf-8";

struct Reponse {
    int code = 200;
    std::string type;
    std::vector<std::shared_ptr<const std::string>> corps;
    // The answer acknowledges a change: it leaves only once the state's log is on disk up to
    // this number (0: nothing to wait for).
    std::uint64_t durableJusqua = 0;
    bool teteSeulement = false;  // HEAD: the head of the GET answer, no body
    std::string encodage{};      // "gzip" when the body is compressed
    // Only files whose name changes with their content may be kept by the browser.
    std::string cache = "no-store";
    std::string cookie{};  // a Set-Cookie value, when the answer sets one

    std::size_t taille() const;
    std::string tete() const;
    std::string texteComplet() const;  // head and body in one text (tests, small answers)
    void ajouter(std::string morceau);
};

std::string_view raison(int code);

// JSON written compactly; invalid UTF-8 in stored texts is replaced rather than failing.
std::string ecrireJson(const nlohmann::json& valeur);

Reponse reponseJson(int code, const nlohmann::json& corps);
Reponse reponseErreur(int code, std::string_view message);  // {"ok": false, "erreur": message}
Reponse reponseTexte(int code, std::string_view texte);     // text/plain

}  // namespace lan

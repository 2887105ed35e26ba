/*
 * Builds HTTP/1.1 responses and turns them into text. The body is a list of shared, read-only
 * pieces, so one text can serve several responses without a copy. The reponse helpers fill in the
 * code, type and body; tete then writes the headers from the body as it stands, so every piece
 * must be added before it is called.
 */
#include "lan/reponse.hpp"

namespace lan {

// An unlisted code keeps its number but takes the default words: 418 gives "418 Internal Server
// Error".
std::string_view raison(int code) {
    switch (code) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 409:
            return "Conflict";
        case 413:
            return "Payload Too Large";
        case 415:
            return "Unsupported Media Type";
        case 421:
            return "Misdirected Request";
        case 429:
            return "Too Many Requests";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        default:
            return "Internal Server Error";
    }
}

// Each piece is dereferenced, so none may be null.
std::size_t Reponse::taille() const {
    std::size_t n = 0;
    for (const auto& morceau : corps) n += morceau->size();
    return n;
}

// Content-Length counts the bytes held in corps, so when encodage is set the pieces must already
// be encoded.
std::string Reponse::tete() const {
    std::string t = "HTTP/1.1 " + std::to_string(code) + " " + std::string(raison(code)) + "\r\n";
    t += "Content-Type: " + type + "\r\n";
    t += "Content-Length: " + std::to_string(taille()) + "\r\n";
    if (!encodage.empty()) t += "Content-Encoding: " + encodage + "\r\n";
    if (!cookie.empty()) t += "Set-Cookie: " + cookie + "\r\n";
    t += "Cache-Control: " + cache + "\r\nConnection: close\r\n\r\n";
    return t;
}

std::string Reponse::texteComplet() const {
    std::string t = tete();
    for (const auto& morceau : corps) t += *morceau;
    return t;
}

void Reponse::ajouter(std::string morceau) {
    corps.push_back(std::make_shared<const std::string>(std::move(morceau)));
}

// Invalid UTF-8 is written as the replacement character; the default handler would throw instead.
std::string ecrireJson(const nlohmann::json& valeur) {
    return valeur.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Reponse reponseJson(int code, const nlohmann::json& corps) {
    Reponse r{code, std::string(kTypeJson), {}};
    r.ajouter(ecrireJson(corps));
    return r;
}

Reponse reponseErreur(int code, std::string_view message) {
    return reponseJson(code, {{"ok", false}, {"erreur", message}});
}

// An empty text adds no piece, which gives Content-Length: 0.
Reponse reponseTexte(int code, std::string_view texte) {
    Reponse r{code, std::string(kTypeTexte), {}};
    if (!texte.empty()) r.ajouter(std::string(texte));
    return r;
}

}  // namespace lan

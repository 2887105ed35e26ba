#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

namespace ferrolia {

// A command call that reached the host as a request body rather than a script message: large
// arguments (a snapshot, a file) then travel as they are, without being copied into a JSON text.
//
// Body: one line of JSON, {"commande": name, "arguments": {…}, "corps": key, "nature": "texte" |
// "octets"}, a line feed, then the raw content of the argument named by "corps" (text as UTF-8, or
// bytes). Without "corps" nothing may follow the line feed.
struct AppelCommande {
    std::string commande;
    nlohmann::json arguments;  // an object; the body's argument is a string or a binary value
};

// The call, or the error text for the page when the body is not such a call.
std::variant<AppelCommande, std::string> lireAppelCommande(std::string_view corps);

// The text of a body that is not a command call (shared with the script-message path).
std::string texteMessageInvalide();

// The answer to a call made by request: {"ok": true, "valeur": …} or {"ok": false, "erreur": …}.
std::string texteReponseAppel(const class ResultatCommande& resultat);

}  // namespace ferrolia

#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "commandes.hpp"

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

// The body's first line alone (without its line feed): the call with its small arguments, and the
// key and kind of what follows, when something does.
struct EnteteAppel {
    AppelCommande appel;
    std::string cleCorps;  // empty: nothing may follow the line
    bool octets = false;   // the content is bytes rather than a text
};
std::variant<EnteteAppel, std::string> lireEnteteAppel(std::string_view ligne);

// Runs a call made by request whose body `lireCorps` hands out. Its first line is read alone: a
// command that writes its bytes as they arrive (TableCommandes::enregistrerFlux) reads the rest
// itself, so a file of tens of megabytes is never held here whole; for any other the body is read
// whole (its announced size, when known, spares the copies of a growing buffer) and run as
// lireAppelCommande reads it.
ResultatCommande executerAppelParCorps(const TableCommandes& table,
                                       const LectureOctets& lireCorps,
                                       std::size_t tailleAnnoncee);

// The text of a body that is not a command call (shared with the script-message path).
std::string texteMessageInvalide();

// The answer to a call made by request: {"ok": true, "valeur": …} or {"ok": false, "erreur": …}.
std::string texteReponseAppel(const ResultatCommande& resultat);

}  // namespace ferrolia

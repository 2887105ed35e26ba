// The service's answer to one request: JSON routes under /api/wifi/, then page files.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "lan/reponse.hpp"
#include "lan/requete.hpp"

namespace lan {

class WifiRuntime;

Reponse traiterRequete(WifiRuntime& runtime, const Requete& requete);

// A JSON body as an object: anything unreadable, too deeply nested or not an object is {}.
nlohmann::json lireCorpsJson(std::string_view corps);

// False for JSON nested deeper than the service ever needs, which writing back could not take.
bool profondeurAcceptable(std::string_view texte, std::size_t maximum = 256);

}  // namespace lan

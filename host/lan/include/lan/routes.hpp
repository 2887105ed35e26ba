// The service's answer to one request: JSON routes under /api/wifi/, then page files.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "lan/reponse.hpp"
#include "lan/requete.hpp"

namespace lan {

class WifiRuntime;

// The five module tables, as the page's module definitions name them: the only tables a
// collaborator's change may touch.
inline constexpr std::array<std::string_view, 5> kTablesModules{
    "catalogue_quincaillerie", "ventes_quincaillerie", "stocks_quincaillerie",
    "achats_grossistes",       "caisse_quincaillerie",
};

// The largest record version: what the page's numbers hold exactly (2^53 - 1).
inline constexpr std::int64_t kVersionMax = 9'007'199'254'740'991;

Reponse traiterRequete(WifiRuntime& runtime, const Requete& requete);

// A JSON body as an object: anything unreadable, too deeply nested or not an object is {}.
nlohmann::json lireCorpsJson(std::string_view corps);

// False for JSON nested deeper than the service ever needs, which writing back could not take.
bool profondeurAcceptable(std::string_view texte, std::size_t maximum = 256);

}  // namespace lan

// Handlers of the API routes, shared between the route files.
#pragma once

#include "lan/reponse.hpp"
#include "lan/requete.hpp"
#include "lan/wifi_runtime.hpp"

namespace lan::routes {

Reponse sel(WifiRuntime& runtime, const Requete& requete);
Reponse rejoindre(WifiRuntime& runtime, const Requete& requete);
Reponse connexion(WifiRuntime& runtime, const Requete& requete);

}  // namespace lan::routes

#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "commandes.hpp"
#include "impression.hpp"

namespace ferrolia {

// What the file and link commands need from the operating system, injected so tests can stand in.
struct ServicesSysteme {
    std::function<std::filesystem::path()> dossierBase;
    // Opens a file path or an address with the user's default program; an error text on failure.
    std::function<std::optional<std::string>(const std::string& cible)> ouvrir;
};

// Compiled from the page's configuration (app/definitions/configuration.ts) so both sides agree.
std::string_view prefixeWhatsApp();

std::string texteAdresseRefusee();

// Registers `enregistrer_fichier_local`, `enregistrer_octets_local`, the four commands of a file
// sent in parts (`ouvrir_envoi_fichier`, `ajouter_envoi_fichier`, `terminer_envoi_fichier`,
// `abandonner_envoi_fichier`) and `ouvrir_url_externe`.
void enregistrerCommandesApplication(TableCommandes& table, ServicesSysteme services);

// Registers `preparer_impression`: the page announces the orientation of the page it prints next.
// The setting must outlive the table.
void enregistrerCommandeImpression(TableCommandes& table, ReglageImpression& reglage);

}  // namespace ferrolia

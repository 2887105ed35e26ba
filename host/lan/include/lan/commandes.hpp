// The LAN commands of the desktop host, as plain functions over the runtime and the JSON
// argument record. They never throw: a failure is the command's error text.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace lan {

class WifiRuntime;

struct ResultatCommande {
    bool ok = true;
    // The command's result: a JSON text held in a JSON string (the page parses it), or null
    // for the commands that answer nothing.
    nlohmann::json valeur;
    std::string erreur;

    static ResultatCommande texte(std::string t) { return {true, std::move(t), {}}; }
    static ResultatCommande rien() { return {true, nullptr, {}}; }
    static ResultatCommande echec(std::string e) { return {false, nullptr, std::move(e)}; }
};

ResultatCommande demarrerServeurWifi(WifiRuntime& runtime, const nlohmann::json& arguments);
ResultatCommande arreterServeurWifi(WifiRuntime& runtime, const nlohmann::json& arguments);
ResultatCommande etatServeurWifi(WifiRuntime& runtime, const nlohmann::json& arguments);
ResultatCommande majSnapshotWifi(WifiRuntime& runtime, const nlohmann::json& arguments);
ResultatCommande tirerMutationsWifi(WifiRuntime& runtime, const nlohmann::json& arguments);
ResultatCommande revoquerSessionWifi(WifiRuntime& runtime, const nlohmann::json& arguments);

// The same publication as maj_snapshot_wifi in parts (see PublicationEnParties): open with the
// tables' names, one part per table, then the rest of the snapshot; or abandon.
ResultatCommande ouvrirPublicationWifi(WifiRuntime& runtime, const nlohmann::json& arguments);
ResultatCommande ajouterPartieWifi(WifiRuntime& runtime, const nlohmann::json& arguments);
ResultatCommande terminerPublicationWifi(WifiRuntime& runtime, const nlohmann::json& arguments);
ResultatCommande abandonnerPublicationWifi(WifiRuntime& runtime, const nlohmann::json& arguments);

enum class GenreArgument { Texte, Port };

struct ArgumentLan {
    std::string_view cle;
    GenreArgument genre;
};

struct CommandeLan {
    std::string_view nom;
    std::vector<ArgumentLan> arguments;  // exact, case-sensitive keys
    ResultatCommande (*executer)(WifiRuntime&, const nlohmann::json&);
};

// For the host's command table.
inline const std::array<CommandeLan, 10> kCommandesLan{{
    {"demarrer_serveur_wifi",
     {{"port", GenreArgument::Port}, {"snapshotJson", GenreArgument::Texte}},
     demarrerServeurWifi},
    {"arreter_serveur_wifi", {}, arreterServeurWifi},
    {"etat_serveur_wifi", {}, etatServeurWifi},
    {"maj_snapshot_wifi", {{"snapshotJson", GenreArgument::Texte}}, majSnapshotWifi},
    {"tirer_mutations_wifi", {}, tirerMutationsWifi},
    {"revoquer_session_wifi", {{"token", GenreArgument::Texte}}, revoquerSessionWifi},
    {"ouvrir_publication_wifi", {{"tables", GenreArgument::Texte}}, ouvrirPublicationWifi},
    {"ajouter_partie_wifi",
     {{"publication", GenreArgument::Texte},
      {"table", GenreArgument::Texte},
      {"texte", GenreArgument::Texte}},
     ajouterPartieWifi},
    {"terminer_publication_wifi",
     {{"publication", GenreArgument::Texte}, {"snapshotJson", GenreArgument::Texte}},
     terminerPublicationWifi},
    {"abandonner_publication_wifi",
     {{"publication", GenreArgument::Texte}},
     abandonnerPublicationWifi},
}};

}  // namespace lan

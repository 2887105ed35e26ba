// Load benchmark server: runs the LAN service over a published snapshot of 5 tables and plays
// the owner's page (pull then publish every 2 s). Prints "PORT n" once listening; on SIGINT or
// SIGTERM prints the number of changes pulled and the resident memory, then exits.
// SIGUSR1 pauses the owner's page after one last pull ("PAUSE"), or resumes it ("REPRISE");
// SIGUSR2 queues 5 000 more changes through the mutation route ("FILE n" once on disk).
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <thread>

#include "lan/commandes.hpp"
#include "lan/etat_service.hpp"
#include "lan/memoire.hpp"
#include "lan/routes.hpp"
#include "lan/wifi_runtime.hpp"

namespace {

// Starts the service in this process, then uses the main thread as the owner's page: a loop that
// wakes every 50 ms, pulls the waiting changes, applies them to its own copy of the snapshot and
// publishes that copy. Signal handlers only change the three flags below; the loop reads them and
// does the work, since printing or taking locks is not allowed inside a handler. On the way out it
// pulls once more, stops the server, prints the totals and removes its temporary folder.
std::atomic<bool> arret{false};
// The wanted state, not an event: each SIGUSR1 flips it and the loop compares it with `enPause`.
// Two signals within one turn cancel out.
std::atomic<bool> pauseDemandee{false};
std::atomic<bool> remplissageDemande{false};
constexpr int kFileRemplie = 5000;

// Queues changes as collaborators would, without waiting for each one: the last is waited for.
long remplirFile(lan::WifiRuntime& runtime, int n) {
    // Signs in by calling the route function directly, with no socket, as the one account that
    // snapshot() declares.
    lan::Requete connexion{"POST", "/api/wifi/login", "", "",
                           R"({"identifiant":"banc","pin_hash_hex":"pin-banc"})"};
    connexion.typeContenu = "application/json";
    std::string corps;
    for (const auto& morceau : lan::traiterRequete(runtime, connexion).corps) corps += *morceau;
    const auto jeton = nlohmann::json::parse(corps, nullptr, false).value("token", "");
    long acceptees = 0;
    std::uint64_t derniere = 0;
    for (int i = 0; i < n; ++i) {
        // The 5 000 changes fall on 2 000 records: i = 100, 2100 and 4100 all write record 100.
        // Their `op_uuid` still differs, so within one call none is a replay of another.
        const std::string id = "catalogue_quincaillerie-" + std::to_string(i % 2000);
        const nlohmann::json mutation{
            {"type", "upsert"},
            {"table", "catalogue_quincaillerie"},
            {"op_uuid", "file-" + std::to_string(i)},
            {"record", {{"id", id}, {"designation", "En file"}, {"quantite", i}}}};
        lan::Requete r{"POST", "/api/wifi/mutate", "", jeton, mutation.dump()};
        r.typeContenu = "application/json";
        const auto reponse = lan::traiterRequete(runtime, r);
        if (reponse.code == 200) ++acceptees;
        // Keeps the highest sequence number, so a reply carrying a lower one cannot shorten the
        // single wait after the loop.
        derniere = std::max(derniere, reponse.durableJusqua);
    }
    runtime.attendreDurable(derniere);
    return acceptees;
}

// Reads the VmRSS line of /proc/self/status, in kB. The 6 skips "VmRSS:", then strtol passes over
// the blanks and stops at the unit: "VmRSS:   51200 kB" gives 51200. Gives -1 when the line is not
// found.
long memoireResidenteKo() {
    std::ifstream statut("/proc/self/status");
    std::string ligne;
    while (std::getline(statut, ligne)) {
        if (ligne.rfind("VmRSS:", 0) == 0) return std::strtol(ligne.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Builds the same records for every name in kTablesModules, with values that follow from i: record
// 45 has price 1545 and quantity 5. Ids are the table name, a dash and i, the form remplirFile
// writes to.
nlohmann::json snapshot(int fichesParTable) {
    nlohmann::json tables = nlohmann::json::object();
    for (const std::string_view table : lan::kTablesModules) {
        auto& liste = tables[table] = nlohmann::json::array();
        for (int i = 0; i < fichesParTable; ++i) {
            liste.push_back(
                {{"id", std::string(table) + "-" + std::to_string(i)},
                 {"op_uuid", "op-" + std::to_string(i)},
                 {"version_enregistrement", 1},
                 {"cree_le", "2026-01-01T00:00:00.000Z"},
                 {"modifie_le", "2026-01-01T00:00:00.000Z"},
                 {"est_exemple", false},
                 {"est_formation", false},
                 {"designation", "Article de quincaillerie numéro " + std::to_string(i)},
                 {"categorie", "Outillage"},
                 {"prix_vente", 1500 + i},
                 {"quantite", i % 40},
                 {"date", "14/12/2026"},
                 {"statut", "Validée"}});
        }
    }
    // The `identifiant` and `pin_hash_hex` of the account are those remplirFile sends; change them
    // together. The extra braces around the account make `comptes` an array of one object rather
    // than the object itself.
    return {{"app_nom", "ZELVAR Ferrolia"},
            {"app_version", "1.0.1"},
            {"identifiant_paquet", "com.zelvar.ferrolia.banc"},
            {"structure", {{"nomOrganisme", "Quincaillerie du Banc"}}},
            {"comptes",
             {{{"id", "c-banc"},
               {"identifiant", "banc"},
               {"nom_complet", "Banc d'essai"},
               {"role", "gestionnaire"},
               {"pin_hash_hex", "pin-banc"},
               {"mot_de_passe_hash_hex", ""},
               {"sel_hex", "sel"},
               {"actif", true},
               {"premier_acces", false}}}},
            {"invitations", nlohmann::json::array()},
            {"tables", tables},
            {"tombstones", nlohmann::json::array()}};
}

}  // namespace

int main(int argc, char** argv) {
    const int fiches = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int port = argc > 2 ? std::atoi(argv[2]) : 0;
    std::signal(SIGINT, [](int) { arret = true; });
    std::signal(SIGTERM, [](int) { arret = true; });
    std::signal(SIGUSR1, [](int) { pauseDemandee = !pauseDemandee; });
    std::signal(SIGUSR2, [](int) { remplissageDemande = true; });

    lan::memoire::reglerAllocateur();  // as the host does
    lan::OptionsRuntime options;
    // A writable array, because mkdtemp replaces the X characters in place.
    char modele[] = "/tmp/lan-banc-XXXXXX";
    options.dossierDonnees = std::filesystem::path(::mkdtemp(modele));
    // The benchmark's 50 clients share one session, a load no single phone makes: the budget
    // per session would only measure itself.
    options.octetsEcritsParMinute = std::numeric_limits<std::size_t>::max();
    lan::WifiRuntime runtime(std::move(options));
    nlohmann::json publie = snapshot(fiches);
    const auto demarre =
        lan::demarrerServeurWifi(runtime, {{"port", port}, {"snapshotJson", publie.dump()}});
    if (!demarre.ok) {
        std::cerr << demarre.erreur << std::endl;
        return 1;
    }
    // `valeur` is a JSON string holding JSON text, hence the second parse. The port is the one the
    // service reports, which matters when 0 was asked for.
    std::cout << "PORT " << nlohmann::json::parse(demarre.valeur.get<std::string>())["port"]
              << std::endl;

    long tirees = 0;
    bool enPause = false;
    auto prochain = std::chrono::steady_clock::now();
    while (!arret) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Reads and clears in one step, so a SIGUSR2 that arrives while the queue is being filled
        // is served on the next turn.
        if (remplissageDemande.exchange(false)) {
            std::cout << "FILE " << remplirFile(runtime, kFileRemplie) << std::endl;
        }
        if (enPause && !pauseDemandee) {
            enPause = false;
            std::cout << "REPRISE" << std::endl;
        }
        if (enPause) continue;
        // Read once, so the same answer decides both to skip the 2 s wait and to enter the pause
        // below. A signal that comes during the pull waits for the next turn.
        const bool pause = pauseDemandee.load();
        if (!pause && std::chrono::steady_clock::now() < prochain) continue;
        // Counted from the previous due time and not from now, so the time a pull takes does not
        // stretch the rhythm.
        prochain += std::chrono::seconds(2);
        // The owner's page: apply what was pulled to its own copy, then publish it.
        const auto tirage =
            nlohmann::json::parse(lan::tirerMutationsWifi(runtime, {}).valeur.get<std::string>());
        // Must come before the publication: the snapshot sent next then already contains the
        // changes just pulled.
        lan::appliquerMutations(publie["tables"], publie["tombstones"], tirage["mutations"]);
        tirees += static_cast<long>(tirage["mutations"].size());
        lan::majSnapshotWifi(runtime, {{"snapshotJson", publie.dump()}});
        if (pause) {
            enPause = true;
            std::cout << "PAUSE" << std::endl;
        }
    }
    // Counts what was accepted since the last turn, or during a pause.
    const auto tirage =
        nlohmann::json::parse(lan::tirerMutationsWifi(runtime, {}).valeur.get<std::string>());
    tirees += static_cast<long>(tirage["mutations"].size());
    lan::arreterServeurWifi(runtime, {});
    std::cout << "TIREES " << tirees << "\nRSS_KO " << memoireResidenteKo() << std::endl;
    // The path is read from the runtime because `options` was moved into it.
    std::filesystem::remove_all(*runtime.options().dossierDonnees);
    return 0;
}

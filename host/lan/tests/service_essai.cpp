// The LAN service alone in its own process, for the tests that kill it without warning:
//   lan_service_essai {data folder} {snapshot file} {port} [log size before an image, 0: default]
// Writes the port it listens on (it may keep the one of an earlier start) on its output, then
// runs until killed.
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "lan/commandes.hpp"
#include "lan/wifi_runtime.hpp"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) return 2;
    lan::OptionsRuntime options;
    options.dossierDonnees = std::filesystem::path(argv[1]);
    options.dossierPages.clear();
    if (argc == 5 && std::stoul(argv[4]) > 0) options.journalMinimal = std::stoul(argv[4]);
    lan::WifiRuntime runtime(std::move(options));
    std::ifstream fichier(argv[2]);
    const std::string snapshot((std::istreambuf_iterator<char>(fichier)),
                               std::istreambuf_iterator<char>());
    const auto r = lan::demarrerServeurWifi(
        runtime, {{"port", std::stoi(argv[3])}, {"snapshotJson", snapshot}});
    if (!r.ok) {
        std::cerr << r.erreur << std::endl;
        return 1;
    }
    std::cout << nlohmann::json::parse(r.valeur.get<std::string>())["port"].get<int>() << std::endl;
    while (true) ::pause();
}

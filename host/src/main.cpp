// ZELVAR Ferrolia desktop host: one window showing the packaged page, plus the commands the page
// sends through the window's bridge.

#include <cstdlib>
#include <iostream>

#include "commandes.hpp"
#include "commandes_application.hpp"
#include "coquille.hpp"
#include "page_embarquee.hpp"
#include "plateforme.hpp"

namespace {

[[noreturn]] void arreterAuDemarrage(const std::string& erreur) {
    std::cerr << "Erreur au démarrage de l'application ZELVAR : " << erreur << std::endl;
    std::exit(EXIT_FAILURE);
}

}  // namespace

int main() {
    using namespace ferrolia;

    // ==== Service Wi-Fi Équipe (host/lan) ================================================
    // Create the one `WifiRuntime` here, before the window, so that it lives until the process
    // ends: it must be declared before `table` (the handlers capture it by reference).
    // =====================================================================================

    TableCommandes table;
    enregistrerCommandesApplication(
        table, ServicesSysteme{
                   .dossierBase = [] { return choisirDossierBase(sourcesDossiersSysteme()); },
                   .ouvrir = ouvrirAvecProgrammeParDefaut,
               });

    // ==== Commandes du service Wi-Fi Équipe (host/lan) ====================================
    // Register the six LAN commands here with one call, e.g.
    //     enregistrerCommandesWifi(table, runtime);
    // =====================================================================================

    const auto coquille = creerCoquilleFenetre();
    if (auto erreur = coquille->demarrer()) arreterAuDemarrage(*erreur);
    coquille->servirFichiers(trouverFichierEmbarque);
    coquille->brancherCommandes(table);
    if (auto erreur = coquille->creerFenetre(ProprietesFenetre{})) arreterAuDemarrage(*erreur);
    // Closing the window ends the loop and the process, LAN service included.
    coquille->executer();
    return EXIT_SUCCESS;
}

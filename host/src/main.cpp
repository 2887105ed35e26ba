// ZELVAR Ferrolia desktop host: one window showing the packaged page, plus the commands the page
// sends through the window's bridge.

#include <cstdlib>
#include <iostream>

#include "commandes.hpp"
#include "lan/commandes.hpp"
#include "lan/memoire.hpp"
#include "lan/wifi_runtime.hpp"
#include "commandes_application.hpp"
#include "coquille.hpp"
#include "instance_unique.hpp"
#include "lan/fichier_etat.hpp"
#include "impression_ticket_gtk.hpp"
#include "page_embarquee.hpp"
#include "plateforme.hpp"

namespace {

[[noreturn]] void arreterAuDemarrage(const std::string& erreur) {
    std::cerr << "Erreur au démarrage de l'application ZELVAR : " << erreur << std::endl;
    std::exit(EXIT_FAILURE);
}

void enregistrerCommandesWifi(ferrolia::TableCommandes& table, lan::WifiRuntime& runtime) {
    for (const auto& commande : lan::kCommandesLan) {
        std::vector<ferrolia::Argument> arguments;
        for (const auto& a : commande.arguments) {
            arguments.push_back({std::string(a.cle), a.genre == lan::GenreArgument::Port
                                                         ? ferrolia::TypeArgument::Port
                                                         : ferrolia::TypeArgument::Texte});
        }
        table.enregistrer(std::string(commande.nom), std::move(arguments),
                          [&runtime, executer = commande.executer](const nlohmann::json& args) {
                              auto r = executer(runtime, args);
                              return r.ok ? ferrolia::ResultatCommande::succes(std::move(r.valeur))
                                          : ferrolia::ResultatCommande::echec(std::move(r.erreur));
                          });
    }
}

}  // namespace

int main() {
    using namespace ferrolia;

    // A second start brings the first window to the front and leaves, before touching the
    // database or the LAN state.
    std::optional<InstanceUnique> instance;
    if (const auto donnees = lan::dossierDonneesParDefaut()) {
        instance = InstanceUnique::prendre(*donnees / "ZELVAR");
        if (!instance) return EXIT_SUCCESS;
    }

    // ==== Service Wi-Fi Équipe (host/lan) ================================================
    // Created before the window and the table (the handlers capture it by reference), it lives
    // until the process ends. It serves the same packaged page files as the window.
    // =====================================================================================
    lan::memoire::reglerAllocateur();
    lan::OptionsRuntime optionsWifi;
    optionsWifi.pagesEmbarquees = [](std::string_view chemin) -> std::optional<std::string> {
        const FichierEmbarque* fichier = trouverFichierEmbarque(chemin);
        return fichier != nullptr ? decompresser(*fichier) : std::nullopt;
    };
    lan::WifiRuntime runtime(std::move(optionsWifi));

    TableCommandes table;
    enregistrerCommandesApplication(
        table, ServicesSysteme{
                   .dossierBase = [] { return choisirDossierBase(sourcesDossiersSysteme()); },
                   .ouvrir = ouvrirAvecProgrammeParDefaut,
               });

    // The page announces the orientation of what it prints; the window's print dialog uses it.
    ReglageImpression impression;
    enregistrerCommandeImpression(table, impression);
    ImpressionGtk impressionTickets;
    enregistrerCommandesTicket(table, impressionTickets);

    // ==== Commandes du service Wi-Fi Équipe (host/lan) ====================================
    enregistrerCommandesWifi(table, runtime);
    // =====================================================================================

    const auto coquille = creerCoquilleFenetre();
    if (auto erreur = coquille->demarrer()) arreterAuDemarrage(*erreur);
    coquille->servirFichiers(trouverFichierEmbarque);
    coquille->brancherCommandes(table);
    ProprietesFenetre proprietes;
    proprietes.impression = &impression;
    if (auto erreur = coquille->creerFenetre(proprietes)) arreterAuDemarrage(*erreur);
    if (instance && instance->ecoute() >= 0) {
        coquille->presenterSurDemande(instance->ecoute(), [&] { instance->accepterDemande(); });
    }
    // Closing the window ends the loop and the process, LAN service included.
    coquille->executer();
    // The window is gone: a new start may take over while this process winds down.
    instance.reset();
    return EXIT_SUCCESS;
}

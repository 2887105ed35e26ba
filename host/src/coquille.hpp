#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "commandes.hpp"
#include "impression.hpp"
#include "page_embarquee.hpp"

namespace ferrolia {

struct ProprietesFenetre {
    std::string libelle = "main";
    std::string titre = "ZELVAR Ferrolia";
    int largeur = 1200;
    int hauteur = 800;
    int largeurMinimale = 360;
    int hauteurMinimale = 560;
    std::string pageInitiale = "index.html";
    // Names the shell's own data folders (website data of the view).
    std::string identifiantApplication = "com.zelvar.ferrolia";
    // Given to the automation driver as the browser's name.
    std::string nomApplication = "ZELVAR Ferrolia";
    int version[3] = {1, 0, 1};
    // The orientation the page announces before printing; none: the print dialog's own defaults.
    const ReglageImpression* impression = nullptr;
};

// Packaged page files by path (nullptr when there is none).
using SourceFichiers = std::function<const FichierEmbarque*(std::string_view chemin)>;

// The window toolkit seen by the rest of the host: a window holding the page, fed from memory,
// with the command bridge. One implementation per platform (coquille_gtk.cpp on Linux).
class CoquilleFenetre {
  public:
    virtual ~CoquilleFenetre() = default;

    // Brings the toolkit up; the error text when it cannot (no display, for instance).
    virtual std::optional<std::string> demarrer() = 0;
    virtual void servirFichiers(SourceFichiers source) = 0;
    // The table must outlive the window.
    virtual void brancherCommandes(const TableCommandes& table) = 0;
    virtual std::optional<std::string> creerFenetre(const ProprietesFenetre& proprietes) = 0;
    // Runs the window's event loop until the window is closed.
    virtual void executer() = 0;
    // When `descripteur` becomes readable (another start of the program asks for the window):
    // `accepter` takes the request, then the window comes to the front.
    virtual void presenterSurDemande(int descripteur, std::function<void()> accepter) = 0;
};

std::unique_ptr<CoquilleFenetre> creerCoquilleFenetre();

// Content security policy of the page inside the window, sent as a response header.
std::string_view politiqueSecuriteContenu();

}  // namespace ferrolia

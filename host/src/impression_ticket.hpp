#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commandes.hpp"

namespace ferrolia {

// A printer the system knows.
struct ImprimanteSysteme {
    std::string nom;
    bool parDefaut = false;
};

// A receipt to print: a PDF whose one page is the paper's size.
struct TravailTicket {
    std::string pdf;
    std::string titre;  // the job's name in the print queue
    int largeurMm = 80;
    int hauteurMm = 0;
};

// The system's printing, as the receipt commands need it (GTK in the window, a stand-in in tests).
class ImpressionSysteme {
  public:
    virtual ~ImpressionSysteme() = default;
    virtual std::vector<ImprimanteSysteme> imprimantes() = 0;
    // Sends the receipt to `imprimante`, or to the one the user picks in the system's print dialog
    // when it is empty. Returns once the print system accepted or refused the job: the printer's
    // name on success, else the error text ("Impression annulée." when the dialog was closed).
    struct Issue {
        bool ok = false;
        std::string imprimante;
        std::string erreur;
    };
    virtual Issue imprimer(const std::string& imprimante, const TravailTicket& travail) = 0;
};

// Receipt paper widths of till printers, in millimetres.
constexpr int LARGEURS_TICKET_MM[] = {58, 80};
// The longest receipt accepted, and the largest file.
constexpr int HAUTEUR_TICKET_MAX_MM = 3000;
constexpr std::size_t TAILLE_TICKET_MAX = 8 * 1024 * 1024;

std::string texteLargeurTicketRefusee();
std::string texteHauteurTicketRefusee();
std::string texteTicketNonPdf();
std::string texteImprimanteInconnue(std::string_view nom);

// Registers `lister_imprimantes` ({} → [{nom, parDefaut}]) and `imprimer_ticket` ({contenu: the
// PDF bytes, imprimante: a name or "" to ask, largeurMm, hauteurMm, titre} → {imprimante}). The
// service must outlive the table.
void enregistrerCommandesTicket(TableCommandes& table, ImpressionSysteme& impression);

}  // namespace ferrolia

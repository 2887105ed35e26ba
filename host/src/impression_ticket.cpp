/*
 * Adds two commands to the table: one lists the printers, the other checks a receipt's arguments
 * and hands the job to the printing service. Both handlers keep a reference to that service and
 * use it at each call. The receipt is checked in order for width, height, content and printer
 * name, and the first failure is answered as an error text before anything is printed.
 */
#include "impression_ticket.hpp"

#include <algorithm>

namespace ferrolia {

std::string texteLargeurTicketRefusee() {
    return "Largeur de ticket refusée : 58 ou 80 mm";
}

std::string texteHauteurTicketRefusee() {
    return "Hauteur de ticket refusée : de 1 à " + std::to_string(HAUTEUR_TICKET_MAX_MM) + " mm";
}

std::string texteTicketNonPdf() {
    return "Ticket refusé : le contenu n'est pas un document PDF";
}

std::string texteImprimanteInconnue(std::string_view nom) {
    return "Imprimante inconnue : " + std::string(nom);
}

void enregistrerCommandesTicket(TableCommandes& table, ImpressionSysteme& impression) {
    table.enregistrer("lister_imprimantes", {}, [&impression](const nlohmann::json&) {
        // Made an array from the start, so that no printers gives [] and not null.
        nlohmann::json liste = nlohmann::json::array();
        for (const auto& i : impression.imprimantes())
            liste.push_back({{"nom", i.nom}, {"parDefaut", i.parDefaut}});
        return ResultatCommande::succes(std::move(liste));
    });

    table.enregistrer(
        "imprimer_ticket",
        {{"contenu", TypeArgument::Octets},
         {"imprimante", TypeArgument::Texte},
         {"largeurMm", TypeArgument::Entier},
         {"hauteurMm", TypeArgument::Entier},
         {"titre", TypeArgument::Texte}},
        [&impression](const nlohmann::json& args) {
            TravailTicket travail;
            travail.largeurMm = args["largeurMm"].get<int>();
            travail.hauteurMm = args["hauteurMm"].get<int>();
            // Only the listed widths pass: 80 is accepted, 79 is not.
            if (std::ranges::find(LARGEURS_TICKET_MM, travail.largeurMm) == std::end(LARGEURS_TICKET_MM))
                return ResultatCommande::echec(texteLargeurTicketRefusee());
            if (travail.hauteurMm < 1 || travail.hauteurMm > HAUTEUR_TICKET_MAX_MM)
                return ResultatCommande::echec(texteHauteurTicketRefusee());
            const auto& octets = args["contenu"].get_binary();
            // The size tests come first, so the comparison never reads past the end of content
            // shorter than five bytes. Only the leading "%PDF-" is checked, not the rest of the
            // document.
            if (octets.size() > TAILLE_TICKET_MAX || octets.size() < 5 ||
                !std::equal(octets.begin(), octets.begin() + 5, "%PDF-"))
                return ResultatCommande::echec(texteTicketNonPdf());
            travail.pdf.assign(octets.begin(), octets.end());
            // A job name is one short line.
            std::string titre = args["titre"].get<std::string>().substr(0, 120);
            // The unsigned type keeps UTF-8 bytes from looking negative: a newline (0x0A) becomes
            // a space, while the bytes of "é" (0xC3 0xA9) stay.
            std::ranges::replace_if(titre, [](unsigned char c) { return c < 0x20; }, ' ');
            travail.titre = titre.empty() ? "Ticket" : titre;

            const auto& nom = args["imprimante"].get_ref<const std::string&>();
            // An empty name skips the lookup, since the user then picks the printer in the dialog.
            if (!nom.empty()) {
                const auto connues = impression.imprimantes();
                if (std::ranges::none_of(connues, [&](const auto& i) { return i.nom == nom; }))
                    return ResultatCommande::echec(texteImprimanteInconnue(nom));
            }
            const auto issue = impression.imprimer(nom, travail);
            if (!issue.ok) return ResultatCommande::echec(issue.erreur);
            // Answers the name the service reports, as the requested one may be empty.
            return ResultatCommande::succes({{"imprimante", issue.imprimante}});
        });
}

}  // namespace ferrolia

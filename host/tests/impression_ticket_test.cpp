/*
 * Exercises the ticket printing commands against a print system that keeps its jobs in memory. A
 * call goes through the argument types, then the checks on size, content and printer, and then
 * reaches the print system, whose answer becomes the result. The commands act on the
 * `ImpressionEssai` object given at registration, so the tests read the jobs from it afterwards.
 */
#include "impression_ticket.hpp"

#include <gtest/gtest.h>

namespace {

using namespace ferrolia;
using nlohmann::json;

// The system's printing as the tests see it: two printers, and every job kept.
struct ImpressionEssai : ImpressionSysteme {
    std::vector<std::pair<std::string, TravailTicket>> envoyes;
    std::string refus;  // when set, the print system refuses every job with this text
    std::vector<ImprimanteSysteme> imprimantes() override {
        return {{"Caisse", true}, {"Bureau", false}};
    }
    // A refused job is not kept. An empty name asks for the dialogue, and the "Choisie" returned
    // in that case plays the printer picked there, which shows that the command reports the
    // system's answer and not its own argument.
    Issue imprimer(const std::string& imprimante, const TravailTicket& travail) override {
        if (!refus.empty()) return {false, "", refus};
        envoyes.emplace_back(imprimante, travail);
        return {true, imprimante.empty() ? "Choisie" : imprimante, ""};
    }
};

// Valid arguments for a ticket; keys in `supplement` replace those of the same name, so a case
// states just what it changes.
json ticket(json supplement = json::object()) {
    // Not a complete PDF: the leading marker is enough for the command's content check.
    const std::string pdf = "%PDF-1.3\n…";
    json args{{"contenu", json::binary(std::vector<std::uint8_t>(pdf.begin(), pdf.end()))},
              {"imprimante", "Caisse"},
              {"largeurMm", 80},
              {"hauteurMm", 120},
              {"titre", "Ticket VEN-2027-0012"}};
    args.update(supplement);
    return args;
}

TEST(CommandesTicket, ListeLesImprimantesDuSysteme) {
    ImpressionEssai impression;
    TableCommandes table;
    enregistrerCommandesTicket(table, impression);
    const auto r = table.executer("lister_imprimantes", json::object());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.valeur(), json::parse(R"([{"nom":"Caisse","parDefaut":true},{"nom":"Bureau","parDefaut":false}])"));
}

TEST(CommandesTicket, EnvoieLeTicketALImprimanteChoisieOuAuDialogue) {
    ImpressionEssai impression;
    TableCommandes table;
    enregistrerCommandesTicket(table, impression);
    auto r = table.executer("imprimer_ticket", ticket());
    ASSERT_TRUE(r.ok()) << r.erreur();
    EXPECT_EQ(r.valeur(), json({{"imprimante", "Caisse"}}));
    // The empty name is passed on without being looked up among the printers. 58 is another
    // accepted width, and the line break in the title must become a space.
    r = table.executer("imprimer_ticket", ticket({{"imprimante", ""}, {"largeurMm", 58}, {"titre", "a\nb"}}));
    ASSERT_TRUE(r.ok()) << r.erreur();
    EXPECT_EQ(r.valeur(), json({{"imprimante", "Choisie"}}));
    ASSERT_EQ(impression.envoyes.size(), 2u);
    EXPECT_EQ(impression.envoyes[0].second.largeurMm, 80);
    EXPECT_EQ(impression.envoyes[0].second.hauteurMm, 120);
    EXPECT_EQ(impression.envoyes[0].second.pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(impression.envoyes[1].first, "");
    EXPECT_EQ(impression.envoyes[1].second.titre, "a b");
}

TEST(CommandesTicket, RefuseAvantDImprimer) {
    const std::string html = "<html>";
    // Heights 0 and 3001 are refused, and so is a width of 210, unlike the 80 and 58 used above.
    // The last two cases fail on type: "80" is a text, and "%PDF-" has the right marker but is not
    // binary.
    const std::vector<std::pair<json, std::string>> cas = {
        {ticket({{"largeurMm", 210}}), texteLargeurTicketRefusee()},
        {ticket({{"hauteurMm", 0}}), texteHauteurTicketRefusee()},
        {ticket({{"hauteurMm", 3001}}), texteHauteurTicketRefusee()},
        {ticket({{"contenu", json::binary(std::vector<std::uint8_t>(html.begin(), html.end()))}}), texteTicketNonPdf()},
        {ticket({{"imprimante", "Inconnue"}}), texteImprimanteInconnue("Inconnue")},
        {ticket({{"largeurMm", "80"}}), texteArgumentMalType("largeurMm", TypeArgument::Entier)},
        {ticket({{"contenu", "%PDF-"}}), texteArgumentMalType("contenu", TypeArgument::Octets)},
    };
    for (const auto& [args, erreur] : cas) {
        // A new system for each case, so an empty job list speaks for that case alone.
        ImpressionEssai impression;
        TableCommandes table;
        enregistrerCommandesTicket(table, impression);
        const auto r = table.executer("imprimer_ticket", args);
        ASSERT_FALSE(r.ok()) << args.dump();
        EXPECT_EQ(r.erreur(), erreur);
        EXPECT_TRUE(impression.envoyes.empty());
    }
}

TEST(CommandesTicket, UnRefusDuSystemeDImpressionEstRapporteTelQuel) {
    ImpressionEssai impression;
    // The arguments are valid here, so the refusal comes from the print system itself, and its
    // text must come back with nothing added.
    impression.refus = "L'imprimante « Caisse » n'accepte pas de travaux.";
    TableCommandes table;
    enregistrerCommandesTicket(table, impression);
    const auto r = table.executer("imprimer_ticket", ticket());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.erreur(), impression.refus);
}

}  // namespace

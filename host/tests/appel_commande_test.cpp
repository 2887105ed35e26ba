#include "appel_commande.hpp"

#include <gtest/gtest.h>

#include "commandes.hpp"

namespace {

using ferrolia::AppelCommande;
using ferrolia::lireAppelCommande;
using nlohmann::json;

AppelCommande lu(std::string_view corps) {
    auto resultat = lireAppelCommande(corps);
    EXPECT_TRUE(std::holds_alternative<AppelCommande>(resultat))
        << std::string(corps.substr(0, 80));
    return std::holds_alternative<AppelCommande>(resultat) ? std::get<AppelCommande>(resultat)
                                                           : AppelCommande{};
}

TEST(AppelCommande, LeCorpsDevientLArgumentNommeTelQuel) {
    const std::string snapshot = "{\"tables\":{\"a\":[1,2]},\"texte\":\"é\\n\\\"\"}\n\nfin";
    const AppelCommande appel = lu(
        R"({"commande":"maj_snapshot_wifi","arguments":{"autre":1},"corps":"snapshotJson","nature":"texte"})"
        "\n" +
        snapshot);
    EXPECT_EQ(appel.commande, "maj_snapshot_wifi");
    EXPECT_EQ(appel.arguments["autre"], 1);
    EXPECT_EQ(appel.arguments["snapshotJson"].get<std::string>(), snapshot);
}

TEST(AppelCommande, LesOctetsRestentBinaires) {
    const std::string octets("\x00\xff\n\x7f", 4);
    const AppelCommande appel =
        lu(R"({"commande":"c","arguments":{"nom":"x"},"corps":"contenu","nature":"octets"})"
           "\n" +
           octets);
    ASSERT_TRUE(appel.arguments["contenu"].is_binary());
    const auto& b = appel.arguments["contenu"].get_binary();
    EXPECT_EQ(std::string(b.begin(), b.end()), octets);
}

TEST(AppelCommande, SansCorpsNiArguments) {
    const AppelCommande appel = lu("{\"commande\":\"etat_serveur_wifi\"}\n");
    EXPECT_EQ(appel.commande, "etat_serveur_wifi");
    EXPECT_EQ(appel.arguments, json::object());
}

class CorpsRefuse : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpsRefuse, MessageInvalide) {
    const auto resultat = lireAppelCommande(GetParam());
    ASSERT_TRUE(std::holds_alternative<std::string>(resultat));
    EXPECT_EQ(std::get<std::string>(resultat), ferrolia::texteMessageInvalide());
}

INSTANTIATE_TEST_SUITE_P(
    Cas, CorpsRefuse,
    ::testing::Values(
        std::string(""), std::string("{\"commande\":\"c\"}"),  // no line feed
        std::string("pas du json\n"), std::string("[1]\n"), std::string("{}\n"),
        std::string("{\"commande\":3}\n"),
        std::string("{\"commande\":\"c\"}\nreste sans argument nommé"),
        std::string("{\"commande\":\"c\",\"corps\":\"x\"}\nabc"),  // no nature
        std::string("{\"commande\":\"c\",\"corps\":\"x\",\"nature\":\"image\"}\nabc"),
        std::string("{\"commande\":\"c\",\"corps\":5,\"nature\":\"texte\"}\nabc"),
        // The body may not replace an argument given in the envelope.
        std::string("{\"commande\":\"c\",\"arguments\":{\"x\":\"a\"},\"corps\":\"x\",\"nature\":"
                    "\"texte\"}\nb"),
        std::string(
            "{\"commande\":\"c\",\"arguments\":[1],\"corps\":\"x\",\"nature\":\"texte\"}\nb")));

TEST(AppelCommande, LaTableVerifieLesArgumentsVenusParLeCorps) {
    ferrolia::TableCommandes table;
    int appels = 0;
    table.enregistrer(
        "fichier", {{"contenu", ferrolia::TypeArgument::Octets}}, [&appels](const json& args) {
            ++appels;
            return ferrolia::ResultatCommande::succes(args["contenu"].get_binary().size());
        });
    // A text where bytes are expected is refused before the command runs.
    const AppelCommande texte =
        lu("{\"commande\":\"fichier\",\"corps\":\"contenu\",\"nature\":\"texte\"}\nabc");
    const auto refuse = table.executer(texte.commande, texte.arguments);
    ASSERT_FALSE(refuse.ok());
    EXPECT_EQ(refuse.erreur(),
              ferrolia::texteArgumentMalType("contenu", ferrolia::TypeArgument::Octets));
    EXPECT_EQ(appels, 0);
    const AppelCommande octets =
        lu("{\"commande\":\"fichier\",\"corps\":\"contenu\",\"nature\":\"octets\"}\nabc");
    const auto accepte = table.executer(octets.commande, octets.arguments);
    ASSERT_TRUE(accepte.ok());
    EXPECT_EQ(accepte.valeur(), 3);
}

TEST(AppelCommande, ReponseEnJson) {
    EXPECT_EQ(ferrolia::texteReponseAppel(ferrolia::ResultatCommande::succes("/d/f.json")),
              R"({"ok":true,"valeur":"/d/f.json"})");
    EXPECT_EQ(ferrolia::texteReponseAppel(ferrolia::ResultatCommande::succes()),
              R"({"ok":true,"valeur":null})");
    EXPECT_EQ(
        ferrolia::texteReponseAppel(ferrolia::ResultatCommande::echec("Caractère base64 invalide")),
        R"({"erreur":"Caractère base64 invalide","ok":false})");
}

}  // namespace

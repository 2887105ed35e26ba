#include "commandes.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "commandes_application.hpp"
#include "dossier_temporaire.hpp"

namespace {

using ferrolia::ResultatCommande;
using ferrolia::TableCommandes;
using ferrolia::TypeArgument;
using nlohmann::json;

// The command keeps a reference to `appels`, so the counter must outlive the returned table. One
// argument of each of three types is declared, which lets a case below break one of them at a
// time.
TableCommandes tableDEssai(int& appels) {
    TableCommandes table;
    table.enregistrer("essai",
                      {{"nom", TypeArgument::Texte},
                       {"ouvrir", TypeArgument::Booleen},
                       {"port", TypeArgument::Port}},
                      [&appels](const json& args) {
                          // Counted before anything else in the function, so a count of 0 proves
                          // that the call was refused before reaching it.
                          ++appels;
                          return ResultatCommande::succes(args["nom"]);
                      });
    return table;
}

struct CasRefus {
    // Kept as JSON text and parsed in the test, so a case can hold a null, a wrong type or
    // something other than an object.
    const char* arguments;
    std::string erreur;
};

class ValidationArguments : public ::testing::TestWithParam<CasRefus> {};

TEST_P(ValidationArguments, RefuseAvantQueLaCommandeNeTourne) {
    int appels = 0;
    const TableCommandes table = tableDEssai(appels);
    const auto resultat = table.executer("essai", json::parse(GetParam().arguments));
    // Stops here if the call was accepted, since there would be no error text to compare.
    ASSERT_FALSE(resultat.ok());
    EXPECT_EQ(resultat.erreur(), GetParam().erreur);
    EXPECT_EQ(appels, 0);
}

using ferrolia::texteArgumentMalType;
using ferrolia::texteArgumentManquant;

// Each case has one defect. A null counts as a missing argument, and names are case-sensitive, so
// "Nom" does not supply "nom". Nothing is converted: the texts "true" and "80" are refused where a
// boolean and a port are expected. For the port, 65536 is one past the upper bound, -1 one below
// the lower, and 80.5 is not whole. An array is refused as a whole, even with its values in the
// right order.
INSTANTIATE_TEST_SUITE_P(
    Cas, ValidationArguments,
    ::testing::Values(
        CasRefus{R"({"ouvrir":true,"port":1})", texteArgumentManquant("nom")},
        CasRefus{R"({"nom":null,"ouvrir":true,"port":1})", texteArgumentManquant("nom")},
        CasRefus{R"({"Nom":"a","ouvrir":true,"port":1})", texteArgumentManquant("nom")},
        CasRefus{R"({"nom":3,"ouvrir":true,"port":1})",
                 texteArgumentMalType("nom", TypeArgument::Texte)},
        CasRefus{R"({"nom":"a","ouvrir":"true","port":1})",
                 texteArgumentMalType("ouvrir", TypeArgument::Booleen)},
        CasRefus{R"({"nom":"a","ouvrir":true,"port":65536})",
                 texteArgumentMalType("port", TypeArgument::Port)},
        CasRefus{R"({"nom":"a","ouvrir":true,"port":-1})",
                 texteArgumentMalType("port", TypeArgument::Port)},
        CasRefus{R"({"nom":"a","ouvrir":true,"port":80.5})",
                 texteArgumentMalType("port", TypeArgument::Port)},
        CasRefus{R"({"nom":"a","ouvrir":true,"port":"80"})",
                 texteArgumentMalType("port", TypeArgument::Port)},
        CasRefus{R"(["a",true,1])", ferrolia::texteArgumentsNonObjet()}));

TEST(TableCommandes, TransmetLesArgumentsValidesEtLeResultat) {
    int appels = 0;
    const TableCommandes table = tableDEssai(appels);
    // Both ends of the port range are accepted. The second is written 65535.0, which JSON parses
    // as a floating-point number: its whole value is what counts, whereas 80.5 is refused above.
    for (const char* args : {R"({"nom":"a","ouvrir":false,"port":0})",
                             R"({"nom":"a","ouvrir":false,"port":65535.0})"}) {
        const auto resultat = table.executer("essai", json::parse(args));
        ASSERT_TRUE(resultat.ok()) << resultat.erreur();
        EXPECT_EQ(resultat.valeur(), "a");
    }
    // One run for each of the two argument sets, so validation neither skips nor repeats the
    // function.
    EXPECT_EQ(appels, 2);
}

TEST(TableCommandes, UneCommandeInconnueEstRefusee) {
    int appels = 0;
    // Command names are case-sensitive: "essai" is registered, "Essai" is not. The table is a
    // temporary destroyed at the end of this statement, so the result read below must not depend
    // on it.
    const auto resultat = tableDEssai(appels).executer("Essai", json::object());
    ASSERT_FALSE(resultat.ok());
    EXPECT_EQ(resultat.erreur(), "Commande inconnue : Essai");
}

TEST(TableCommandes, UneCommandeSansArgumentAccepteRien) {
    TableCommandes table;
    table.enregistrer("etat", {}, [](const json&) { return ResultatCommande::succes("pret"); });
    // The nullptr becomes a JSON null. A command that declares no arguments takes it as well as an
    // empty object, although a non-object is refused when arguments are declared.
    EXPECT_TRUE(table.executer("etat", nullptr).ok());
    EXPECT_TRUE(table.executer("etat", json::object()).ok());
}

TEST(TableCommandes, UneExceptionDevientUneErreur) {
    TableCommandes table;
    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // returning void.
    table.enregistrer("casse", {},
                      [](const json&) -> ResultatCommande { throw std::runtime_error("boum"); });
    // The exception must not leave `executer`: its message comes back unchanged as the error text.
    const auto resultat = table.executer("casse", nullptr);
    ASSERT_FALSE(resultat.ok());
    EXPECT_EQ(resultat.erreur(), "boum");
}

// --- The two application commands, with the operating system stood in for. ---

struct Systeme {
    DossierTemporaire base;
    // Targets handed to the opener, in call order, including those whose opening is then reported
    // as failed.
    std::vector<std::string> ouverts;
    // What the opener returns: nothing stands for success, a text for the reason of the failure.
    std::optional<std::string> echecOuverture;

    // The registered functions hold `this`, so the object must stay in place and outlive the
    // table. They read its fields when called, which is why a test may set `echecOuverture` before
    // or after building the table.
    TableCommandes table() {
        TableCommandes t;
        ferrolia::enregistrerCommandesApplication(t,
                                                  {.dossierBase = [this] { return base.chemin(); },
                                                   .ouvrir =
                                                       [this](const std::string& cible) {
                                                           // Recorded before the outcome is returned, so a
                                                           // failed attempt still leaves a trace.
                                                           ouverts.push_back(cible);
                                                           return echecOuverture;
                                                       }});
        return t;
    }
};

TEST(CommandesApplication, EnregistrerPuisOuvrirLeFichierEcrit) {
    Systeme systeme;
    const auto resultat =
        systeme.table().executer("enregistrer_fichier_local", {{"dossierApp", "ZELVAR Ferrolia"},
                                                               {"nomFichier", "a.pdf"},
                                                               {"contenuBase64", "YQ=="},
                                                               {"ouvrirApres", true}});
    ASSERT_TRUE(resultat.ok());
    // The command's value is the full path of the file, and the same text goes to the opener: what
    // is opened is exactly what was written.
    const std::string chemin = (systeme.base.chemin() / "ZELVAR Ferrolia" / "a.pdf").string();
    EXPECT_EQ(resultat.valeur(), chemin);
    EXPECT_EQ(systeme.ouverts, std::vector<std::string>{chemin});
}

// Only the kinds of documents the application writes are opened; anything else is saved and
// left alone, so a page cannot have the system run what it wrote.
TEST(CommandesApplication, SeulsLesDocumentsDeLApplicationSontOuverts) {
    // The last extension decides, whatever its case: "export.CSV" is opened, while "x.pdf.lnk" is
    // a .lnk and is not. The match is on the whole extension, so .html passes and .htm does not.
    const std::pair<const char*, bool> cas[] = {
        {"devis.pdf", true},        {"export.CSV", true},   {"frl-sauvegarde-1.zelvar.json", true},
        {"qr.svg", true},           {"logo.png", true},     {"impression.html", true},
        {"a.txt", false},           {"x.exe", false},       {"x.bat", false},
        {"x.desktop", false},       {"x.sh", false},        {"x.pdf.lnk", false},
        {"x.htm", false},           {"x.js", false},        {"sans-extension", false},
    };
    for (const auto& [nom, ouvert] : cas) {
        // A new system for each name, so the list starts empty and its size is 1 or 0 for that
        // name alone.
        Systeme systeme;
        // Saving must succeed for refused kinds too; the extension affects the opening and not the
        // writing.
        ASSERT_TRUE(systeme.table()
                        .executer("enregistrer_fichier_local", {{"dossierApp", "Z"},
                                                                {"nomFichier", nom},
                                                                {"contenuBase64", "YQ=="},
                                                                {"ouvrirApres", true}})
                        .ok());
        EXPECT_EQ(systeme.ouverts.size(), ouvert ? 1U : 0U) << nom;
    }
}

TEST(CommandesApplication, LesOctetsDonnesEnArgumentSontEnregistres) {
    Systeme systeme;
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end. The 0xff byte is not valid UTF-8, and the newline would show a text-mode
    // conversion.
    const std::string octets("\x00\xff\n", 3);
    const auto resultat = systeme.table().executer(
        "enregistrer_octets_local",
        {{"dossierApp", "Z"},
         {"nomFichier", "a.bin"},
         {"contenu", json::binary(std::vector<std::uint8_t>(octets.begin(), octets.end()))},
         {"ouvrirApres", false}});
    ASSERT_TRUE(resultat.ok()) << resultat.erreur();
    // Read in binary mode, so that the comparison sees the bytes as they are on disk.
    std::ifstream f(resultat.valeur().get<std::string>(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), octets);
}

TEST(CommandesApplication, UnEchecDOuvertureApresEnregistrementEstIgnore) {
    Systeme systeme;
    // The file is already written when the opener fails, so the command still succeeds. For a
    // link, where opening is the whole job, the same failure is an error.
    systeme.echecOuverture = "pas de lecteur PDF";
    const auto resultat =
        systeme.table().executer("enregistrer_fichier_local", {{"dossierApp", "Z"},
                                                               {"nomFichier", "a.pdf"},
                                                               {"contenuBase64", "YQ=="},
                                                               {"ouvrirApres", true}});
    EXPECT_TRUE(resultat.ok());
}

TEST(CommandesApplication, SansOuvrirApresRienNEstOuvert) {
    Systeme systeme;
    EXPECT_TRUE(systeme.table()
                    .executer("enregistrer_fichier_local", {{"dossierApp", "Z"},
                                                            {"nomFichier", "a.pdf"},
                                                            {"contenuBase64", "YQ=="},
                                                            {"ouvrirApres", false}})
                    .ok());
    EXPECT_TRUE(systeme.ouverts.empty());
}

TEST(CommandesApplication, SeulesLesAdressesWhatsAppSontOuvertes) {
    Systeme systeme;
    auto table = systeme.table();
    // The query holds escaped characters (%20, %26), and the list checked at the end shows that
    // they reach the opener untouched.
    const std::string whatsapp =
        std::string(ferrolia::prefixeWhatsApp()) + "22501?text=Bonjour%20%26%20merci";
    EXPECT_TRUE(table.executer("ouvrir_url_externe", {{"url", whatsapp}}).ok());
    // The address must begin with the exact prefix: another site, another scheme, capitals and
    // even one leading space before an otherwise accepted address are refused.
    for (const std::string refusee :
         {std::string("https://exemple.org/"), std::string("file:///etc/passwd"),
          std::string("HTTPS://WA.ME/225"), " " + whatsapp}) {
        const auto resultat = table.executer("ouvrir_url_externe", {{"url", refusee}});
        ASSERT_FALSE(resultat.ok()) << refusee;
        EXPECT_EQ(resultat.erreur(), ferrolia::texteAdresseRefusee());
    }
    // The same system served the accepted call and the four refused ones, so a single entry proves
    // that no refused address reached the opener.
    EXPECT_EQ(systeme.ouverts, std::vector<std::string>{whatsapp});
}

TEST(CommandesApplication, UnEchecDOuvertureDuLienEstRapporte) {
    Systeme systeme;
    systeme.echecOuverture = "aucun programme";
    const auto resultat = systeme.table().executer(
        "ouvrir_url_externe", {{"url", std::string(ferrolia::prefixeWhatsApp()) + "1"}});
    ASSERT_FALSE(resultat.ok());
    // The opener's reason is kept after a fixed introduction, so the user sees why it failed.
    EXPECT_EQ(resultat.erreur(), "Ouverture externe impossible : aucun programme");
}

}  // namespace

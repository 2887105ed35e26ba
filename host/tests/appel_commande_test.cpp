/*
 * Exercises the page's command calls, made of one line of JSON, a line feed and a raw body, both
 * parsed whole by lireAppelCommande and streamed by executerAppelParCorps. The streaming tests
 * feed a CorpsEnMorceaux to the command table of a Fenetre, whose files land in a temporary
 * folder, then compare the files on disk with the bytes sent. For a file sent in parts,
 * ouvrirEnvoi yields the identifier that the calls to partie and the final or abandoning command
 * must repeat.
 */
#include "appel_commande.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "commandes.hpp"
#include "commandes_application.hpp"
#include "dossier_temporaire.hpp"
#include "enregistrement.hpp"

namespace {

using ferrolia::AppelCommande;
using ferrolia::lireAppelCommande;
using nlohmann::json;

// Records a failure without stopping the test, then hands back a default AppelCommande, so that
// callers never read the wrong alternative of the variant. The message quotes at most 80 bytes of
// the body.
AppelCommande lu(std::string_view corps) {
    auto resultat = lireAppelCommande(corps);
    EXPECT_TRUE(std::holds_alternative<AppelCommande>(resultat))
        << std::string(corps.substr(0, 80));
    return std::holds_alternative<AppelCommande>(resultat) ? std::get<AppelCommande>(resultat)
                                                           : AppelCommande{};
}

TEST(AppelCommande, LeCorpsDevientLArgumentNommeTelQuel) {
    // The text contains real line feeds after its JSON, so the comparison below holds only if the
    // first line feed alone separates the envelope from the body.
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
    // The explicit length keeps the leading zero byte, which would otherwise end the literal. 0xff
    // is not valid UTF-8, hence a binary JSON value and not a string.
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
    // With no "arguments" in the envelope the result is an empty object, not null, and an empty
    // body needs neither "corps" nor "nature".
    EXPECT_EQ(appel.arguments, json::object());
}

class CorpsRefuse : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpsRefuse, MessageInvalide) {
    const auto resultat = lireAppelCommande(GetParam());
    ASSERT_TRUE(std::holds_alternative<std::string>(resultat));
    // A refusal is the string alternative of the variant, with the same text whatever rule the
    // body breaks.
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
    // Counts the handler's runs, which tells a refusal by the table's own type check from an error
    // returned by the handler.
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
    // Only "nature" differs from the refused call: "octets" turns the same body into binary JSON,
    // and the handler returns its size, 3 for "abc".
    const auto accepte = table.executer(octets.commande, octets.arguments);
    ASSERT_TRUE(accepte.ok());
    EXPECT_EQ(accepte.valeur(), 3);
}

// A body handed out a few bytes at a time, as a slow stream would, counting the readings.
struct CorpsEnMorceaux {
    std::string octets;
    // Upper limit of one reading; the caller's buffer or the end of the data can make it shorter.
    std::size_t morceau;
    std::size_t position = 0;
    int lectures = 0;
    std::optional<std::size_t> panneA;  // fails once this many bytes were given

    // The returned function keeps a pointer to this object, which must stay in place and outlive
    // it. Progress is kept in `position`, so a second call to lecture() continues and does not
    // restart.
    ferrolia::LectureOctets lecture() {
        return [this](char* tampon, std::size_t taille) -> std::optional<std::size_t> {
            ++lectures;
            // Tested before copying, so a reading that starts below the limit is delivered whole
            // even if it passes it; the failure shows on the next one.
            if (panneA && position >= *panneA) return std::nullopt;
            // The minimum protects the caller's buffer and the end of `octets`. Once everything
            // has been given it is 0, which signals the end, unlike nullopt, which signals a
            // failure.
            const std::size_t n = std::min({taille, morceau, octets.size() - position});
            std::copy_n(octets.data() + position, n, tampon);
            position += n;
            return n;
        };
    }
};

// `arguments` is pasted in unquoted and must already be JSON text. The closing line feed is part
// of the result, so body bytes can be appended directly.
std::string enveloppe(std::string_view commande, std::string_view arguments) {
    return "{\"commande\":\"" + std::string(commande) + "\",\"arguments\":" + std::string(arguments) +
           ",\"corps\":\"contenu\",\"nature\":\"octets\"}\n";
}

// The table's handlers reach `base` through a captured `this`, so an instance must not be copied
// or moved. `base` is declared first and therefore destroyed last, after the table has dropped its
// unfinished files. The opening service is a stub that reports success and starts no program.
struct Fenetre {
    DossierTemporaire base;
    ferrolia::TableCommandes table;
    Fenetre() {
        ferrolia::enregistrerCommandesApplication(
            table, {.dossierBase = [this] { return base.chemin(); },
                    .ouvrir = [](const std::string&) { return std::nullopt; }});
    }
    std::string lire(const std::string& chemin) const {
        std::ifstream f(chemin, std::ios::binary);
        std::stringstream contenu;
        contenu << f.rdbuf();
        return contenu.str();
    }
    // Counts at any depth and whatever the name, so unfinished working files show up too; folders
    // do not count.
    std::size_t fichiers() const {
        std::size_t n = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(base.chemin()))
            n += e.is_regular_file();
        return n;
    }
};

const char* ARGUMENTS_FICHIER =
    R"({"dossierApp":"ZELVAR Ferrolia","nomFichier":"sauvegarde.json","ouvrirApres":false})";

TEST(AppelParCorps, LesOctetsVontAuFichierAMesureQuIlsArrivent) {
    // Every byte value, the line feed split across readings, more than one write buffer.
    std::string octets((1 << 20) * 3 + 17, '\0');
    // 7 is odd, so 256 consecutive indexes go through all 256 byte values. The first line feed in
    // the body is at index 38, since 38 * 7 = 266 and 266 % 256 = 10.
    for (std::size_t i = 0; i < octets.size(); ++i) octets[i] = static_cast<char>(i * 7 % 256);
    // Pieces of 5 bytes cut the envelope itself across readings; the last size exceeds the whole
    // stream, leaving the reader's own buffer as the only limit.
    for (const std::size_t morceau : {std::size_t{5}, std::size_t{100'000}, octets.size() * 2}) {
        Fenetre fenetre;
        CorpsEnMorceaux corps{enveloppe("enregistrer_octets_local", ARGUMENTS_FICHIER) + octets,
                              morceau};
        // The last argument is 0 although the body exceeds 3 MiB, and every byte is still expected
        // in the file: it does not cap what is read.
        const auto resultat = ferrolia::executerAppelParCorps(fenetre.table, corps.lecture(), 0);
        ASSERT_TRUE(resultat.ok()) << resultat.erreur();
        EXPECT_EQ(fenetre.lire(resultat.valeur().get<std::string>()), octets) << morceau;
        // A single file means that no working file stays beside the finished one.
        EXPECT_EQ(fenetre.fichiers(), 1u);
    }
}

TEST(AppelParCorps, LesArgumentsSontRefusesAvantQueLesOctetsNeSoientLus) {
    Fenetre fenetre;
    const std::string octets(1 << 20, 'x');
    // The envelope lacks "ouvrirApres". It fits in the first reading of at most 64 KiB, so the
    // refusal must come while nearly all of the 1 MiB body is still unread.
    CorpsEnMorceaux corps{
        enveloppe("enregistrer_octets_local", R"({"dossierApp":"Z","nomFichier":"a.json"})") +
            octets,
        1 << 16};
    const auto resultat = ferrolia::executerAppelParCorps(fenetre.table, corps.lecture(), 0);
    ASSERT_FALSE(resultat.ok());
    EXPECT_EQ(resultat.erreur(), ferrolia::texteArgumentManquant("ouvrirApres"));
    EXPECT_EQ(corps.lectures, 1);  // the first line only
    EXPECT_EQ(fenetre.fichiers(), 0u);
}

TEST(AppelParCorps, UnCorpsInterrompuNeLaisseAucunFichier) {
    Fenetre fenetre;
    CorpsEnMorceaux corps{enveloppe("enregistrer_octets_local", ARGUMENTS_FICHIER) +
                              std::string(3 << 20, 'x'),
                          1 << 16};
    // The stream breaks after 2 MiB of a body of 3 MiB, when bytes may already be on disk; the
    // file count below checks that they are removed.
    corps.panneA = 2 << 20;
    const auto resultat = ferrolia::executerAppelParCorps(fenetre.table, corps.lecture(), 0);
    ASSERT_FALSE(resultat.ok());
    EXPECT_EQ(resultat.erreur(),
              "Écriture fichier impossible : " + ferrolia::texteContenuInterrompu());
    EXPECT_EQ(fenetre.fichiers(), 0u);
}

TEST(AppelParCorps, LesAutresCommandesLisentLeCorpsEntier) {
    ferrolia::TableCommandes table;
    // The handler returns its arguments unchanged, which lets the test see what was assembled from
    // the stream.
    table.enregistrer("snapshot", {{"snapshotJson", ferrolia::TypeArgument::Texte}},
                      [](const json& args) { return ferrolia::ResultatCommande::succes(args); });
    const std::string texte(200'000, 'e');
    // At 4096 bytes a piece, the 200,000 characters need at least 49 readings, to be joined into
    // one text argument.
    CorpsEnMorceaux corps{
        "{\"commande\":\"snapshot\",\"corps\":\"snapshotJson\",\"nature\":\"texte\"}\n" + texte,
        4096};
    const auto resultat = ferrolia::executerAppelParCorps(table, corps.lecture(), corps.octets.size());
    ASSERT_TRUE(resultat.ok()) << resultat.erreur();
    EXPECT_EQ(resultat.valeur()["snapshotJson"], texte);

    // Bytes for a command that holds them whole, and the refusals of a malformed body.
    Fenetre fenetre;
    // The body supplies "contenuBase64", but "arguments" is empty, so the error names the missing
    // "dossierApp".
    CorpsEnMorceaux octets{
        "{\"commande\":\"enregistrer_fichier_local\",\"arguments\":{},\"corps\":"
        "\"contenuBase64\",\"nature\":\"octets\"}\nYQ==",
        3};
    EXPECT_EQ(ferrolia::executerAppelParCorps(fenetre.table, octets.lecture(), 0).erreur(),
              ferrolia::texteArgumentManquant("dossierApp"));
    // In order: empty stream, no line feed, invalid JSON, and a body that no "corps" names.
    // Streaming must refuse them with the same text as parsing whole.
    for (const char* refuse : {"", "{\"commande\":\"c\"}", "pas du json\nabc",
                               "{\"commande\":\"c\"}\nreste"}) {
        CorpsEnMorceaux mauvais{refuse, 2};
        EXPECT_EQ(ferrolia::executerAppelParCorps(fenetre.table, mauvais.lecture(), 0).erreur(),
                  ferrolia::texteMessageInvalide())
            << refuse;
    }
    // This envelope is well formed, so the call gets as far as the table and the error names the
    // command.
    CorpsEnMorceaux inconnue{enveloppe("inconnue", "{}") + "abc", 2};
    EXPECT_EQ(ferrolia::executerAppelParCorps(fenetre.table, inconnue.lecture(), 0).erreur(),
              ferrolia::texteCommandeInconnue("inconnue"));
    EXPECT_EQ(fenetre.fichiers(), 0u);
}

// The calls of a file sent in parts, as the window's bridge makes them.
ferrolia::ResultatCommande partie(const ferrolia::TableCommandes& table, const std::string& envoi,
                                  const std::string& octets, std::optional<std::size_t> panne = {}) {
    CorpsEnMorceaux corps{enveloppe("ajouter_envoi_fichier", json{{"envoi", envoi}}.dump()) + octets,
                          1000};
    // The count starts at the first byte of the envelope, not of the body.
    if (panne) corps.panneA = *panne;
    return ferrolia::executerAppelParCorps(table, corps.lecture(), 0);
}

// Every sending opened here targets the same "gros.json". If opening fails, the failure is
// recorded and the caller goes on with an empty identifier.
std::string ouvrirEnvoi(const ferrolia::TableCommandes& table) {
    const auto ouvert = table.executer(
        "ouvrir_envoi_fichier", {{"dossierApp", "ZELVAR Ferrolia"}, {"nomFichier", "gros.json"}});
    EXPECT_TRUE(ouvert.ok()) << ouvert.erreur();
    return ouvert.ok() ? ouvert.valeur().get<std::string>() : "";
}

TEST(EnvoiEnParties, LesPartiesSeSuiventDansLeFichierMisEnPlaceALaFin) {
    Fenetre fenetre;
    const std::string envoi = ouvrirEnvoi(fenetre.table);
    std::string tout;
    for (int n = 0; n < 3; ++n) {
        // Lengths of 2500, 2501 and 2502 and the letters a, b and c make a lost, repeated or
        // swapped part visible in the final comparison. Each part also spans several readings.
        const std::string octets(2500 + n, static_cast<char>('a' + n));
        ASSERT_TRUE(partie(fenetre.table, envoi, octets).ok());
        tout += octets;
    }
    const auto cible = fenetre.base.chemin() / "ZELVAR Ferrolia" / "gros.json";
    EXPECT_FALSE(std::filesystem::exists(cible));  // nothing under the final name before the end
    const auto fini =
        fenetre.table.executer("terminer_envoi_fichier", {{"envoi", envoi}, {"ouvrirApres", false}});
    ASSERT_TRUE(fini.ok()) << fini.erreur();
    EXPECT_EQ(fini.valeur(), cible.string());
    EXPECT_EQ(fenetre.lire(cible.string()), tout);
    EXPECT_EQ(fenetre.fichiers(), 1u);
    // Finished: the identifier is spent.
    EXPECT_EQ(partie(fenetre.table, envoi, "x").erreur(), ferrolia::texteEnvoiInconnu());
}

TEST(EnvoiEnParties, UnePartieInterrompueOuUnAbandonNeLaissentRien) {
    Fenetre fenetre;
    const std::string coupe = ouvrirEnvoi(fenetre.table);
    ASSERT_TRUE(partie(fenetre.table, coupe, "début").ok());
    EXPECT_EQ(partie(fenetre.table, coupe, std::string(5000, 'x'), 2000).erreur(),
              "Écriture fichier impossible : " + ferrolia::texteContenuInterrompu());
    // One interrupted part ends the whole sending: its identifier can neither take another part
    // nor be finished, so a file with a hole is never put in place.
    EXPECT_EQ(partie(fenetre.table, coupe, "suite").erreur(), ferrolia::texteEnvoiInconnu());
    EXPECT_EQ(fenetre.table.executer("terminer_envoi_fichier", {{"envoi", coupe}, {"ouvrirApres", false}})
                  .erreur(),
              ferrolia::texteEnvoiInconnu());

    const std::string abandonne = ouvrirEnvoi(fenetre.table);
    ASSERT_TRUE(partie(fenetre.table, abandonne, "début").ok());
    EXPECT_TRUE(fenetre.table.executer("abandonner_envoi_fichier", {{"envoi", abandonne}}).ok());
    // Abandoning is not repeatable: the first call forgets the identifier, and the second is
    // refused like an unknown one.
    EXPECT_EQ(fenetre.table.executer("abandonner_envoi_fichier", {{"envoi", abandonne}}).erreur(),
              ferrolia::texteEnvoiInconnu());
    EXPECT_EQ(partie(fenetre.table, "inconnu", "x").erreur(), ferrolia::texteEnvoiInconnu());
    EXPECT_EQ(fenetre.fichiers(), 0u);
}

TEST(EnvoiEnParties, AuDelaDuMaximumLePlusLongtempsDelaisseEstAbandonneEtLesInachevesDisparaissentAvecLaTable) {
    auto fenetre = std::make_unique<Fenetre>();
    std::vector<std::string> envois;
    for (std::size_t n = 0; n < ferrolia::EnvoisFichiers::MAXIMUM; ++n) {
        envois.push_back(ouvrirEnvoi(fenetre->table));
        ASSERT_TRUE(partie(fenetre->table, envois.back(), "x").ok());
    }
    // The first one is used again: the second is now the one left idle the longest.
    ASSERT_TRUE(partie(fenetre->table, envois[0], "y").ok());
    // At the maximum, opening still succeeds: room is made by dropping an older sending, not by
    // refusing the new one.
    const std::string nouveau = ouvrirEnvoi(fenetre->table);
    EXPECT_EQ(partie(fenetre->table, envois[1], "z").erreur(), ferrolia::texteEnvoiInconnu());
    EXPECT_TRUE(partie(fenetre->table, envois[0], "z").ok());
    EXPECT_TRUE(partie(fenetre->table, nouveau, "z").ok());
    // The sendings share one final name, yet each open one has its own working file. One was
    // dropped and one added, so the count is back at MAXIMUM only if the dropped file was deleted.
    EXPECT_EQ(fenetre->fichiers(), ferrolia::EnvoisFichiers::MAXIMUM);
    const std::filesystem::path dossier = fenetre->base.chemin() / "ZELVAR Ferrolia";
    // Replacing the table destroys the handlers and the sendings they hold, while `base` stays
    // alive so that the emptied folder can still be inspected.
    fenetre->table = ferrolia::TableCommandes();  // the window closes
    EXPECT_TRUE(std::filesystem::is_empty(dossier));
}

// The comparison is on exact text: nlohmann::json sorts object keys, so "erreur" comes before "ok"
// and "ok" before "valeur". A success without a value still carries "valeur", as null.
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

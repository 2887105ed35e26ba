// What a hostile device of the shop's network can try over loopback: filling the attempt
// limiter, locking others out, cross-site posts, rebound names, floods of writes, odd bodies.
#include <gtest/gtest.h>

#include <string>

#include "lan/empreinte.hpp"
#include "lan/hote.hpp"
#include "lan/limiteur.hpp"
#include "support.hpp"

namespace lan {
namespace {

using test::ServiceEnMarche;

// A sign-in as a browser sends it, from a given loopback address, with its device cookie.
test::ReponseHttp connexionDepuis(ServiceEnMarche& service, const std::string& source,
                                  const std::string& identifiant, const std::string& pin,
                                  const std::string& motDePasse = "",
                                  const std::string& cookie = "") {
    const std::string corps = json{
        {"identifiant", identifiant},
        {"pin_hash_hex", pin},
        {"mot_de_passe_hash_hex",
         motDePasse}}.dump();
    std::string brut =
        "POST /api/wifi/login HTTP/1.1\r\nHost: collab.test\r\n"
        "Content-Type: application/json\r\nContent-Length: " +
        std::to_string(corps.size()) + "\r\n";
    if (!cookie.empty()) brut += "Cookie: " + cookie + "\r\n";
    return test::envoyerBrut(service.port(), brut + "\r\n" + corps, false, std::chrono::seconds(10),
                             source);
}

// "zelvar_appareil=…" from the answer's Set-Cookie.
std::string cookieDe(const test::ReponseHttp& r) {
    const std::string v = r.entete("set-cookie");
    return v.substr(0, v.find(';'));
}

void remplirLimiteur(ServiceEnMarche& service) {
    const std::lock_guard verrou(service.runtime().verrou);
    const std::int64_t t = service.runtime().maintenant();
    for (std::size_t i = 0; i < LimiteurTentatives::kClesMax; ++i) {
        service.runtime().tentatives.echec("invitation@10.0." + std::to_string(i), t);
    }
}

TEST(LimiteurPlein, LesClesNouvellesPartagentUnCompte) {
    LimiteurTentatives limiteur;
    for (std::size_t i = 0; i < LimiteurTentatives::kClesMax; ++i) {
        limiteur.echec("k" + std::to_string(i), 0);
    }
    for (int i = 0; i < 4; ++i) limiteur.echec("nouvelle-" + std::to_string(i), 1);
    EXPECT_EQ(limiteur.secondesAvantEssai("encore-une", 1), 0);
    limiteur.echec("nouvelle-4", 1);
    EXPECT_EQ(limiteur.secondesAvantEssai("encore-une", 1), 30);
    EXPECT_EQ(limiteur.secondesAvantEssai("encore-une", 1, /*seulementSiConnue=*/true), 0);
    EXPECT_EQ(limiteur.secondesAvantEssai("k7", 1), 0);  // known keys keep their own count
    limiteur.succes("encore-une");
    EXPECT_EQ(limiteur.secondesAvantEssai("encore-une", 1), 30);
}

// A limiter full of recent keys still limits: wrong PINs and guessed codes from a new address
// are refused after a few, and the right PIN then opens nothing.
TEST(LimiteurPlein, ToujoursLimiteSurLeReseau) {
    ServiceEnMarche service;
    remplirLimiteur(service);
    int refusees = 0;
    for (int i = 0; i < 40; ++i) {
        const auto r = connexionDepuis(service, "127.0.0.9", "patron", "000000");
        if (r.code == 429)
            ++refusees;
        else
            ASSERT_EQ(r.code, 401);
    }
    EXPECT_GE(refusees, 35);
    EXPECT_EQ(connexionDepuis(service, "127.0.0.9", "patron", "pin-patron").code, 429);
    int codesRefuses = 0;
    for (int i = 0; i < 30; ++i) {
        const auto r = service.post("/api/wifi/rejoindre", {{"code", std::to_string(200000 + i)}});
        if (r.code == 429) ++codesRefuses;
    }
    EXPECT_GE(codesRefuses, 25);
}

// Failures count per identifier and source: another device cannot lock out a device that signed
// in before, however many wrong PINs it sends from however many addresses. Unknown devices are
// slowed down for that identifier meanwhile.
TEST(Verrouillage, UnAutreAppareilNeBloquePasUnAppareilConnu) {
    ServiceEnMarche service;
    const auto premiere = connexionDepuis(service, "127.0.0.2", "patron", "pin-patron");
    ASSERT_EQ(premiere.code, 200) << premiere.corps;
    const std::string cookie = cookieDe(premiere);
    ASSERT_EQ(cookie.size(), std::string("zelvar_appareil=").size() + 64) << cookie;
    EXPECT_NE(premiere.entete("set-cookie").find("HttpOnly; SameSite=Strict"), std::string::npos);

    for (int adresse = 10; adresse < 16; ++adresse) {
        for (int i = 0; i < 6; ++i) {
            connexionDepuis(service, "127.0.0." + std::to_string(adresse), "patron", "000000");
        }
    }
    // A device without the cookie, even with the right PIN, waits.
    EXPECT_EQ(connexionDepuis(service, "127.0.0.3", "patron", "pin-patron").code, 429);
    // The device that signed in before gets through, again and again.
    for (int i = 0; i < 3; ++i) {
        const auto r = connexionDepuis(service, "127.0.0.2", "patron", "pin-patron", "", cookie);
        EXPECT_EQ(r.code, 200) << r.corps;
        EXPECT_EQ(cookieDe(r), cookie);  // the device keeps its cookie
    }
    // The cookie is the device's for this account only.
    EXPECT_EQ(connexionDepuis(service, "127.0.0.2", "patron", "000000", "", cookie).code, 401);
    EXPECT_EQ(connexionDepuis(service, "127.0.0.4", "gest", "pin-Gest", "mdp-Gest").code, 200);
}

// A device's own wrong PINs still block it, even a known one.
TEST(Verrouillage, UnAppareilConnuCompteSesPropresEchecs) {
    ServiceEnMarche service;
    const std::string cookie =
        cookieDe(connexionDepuis(service, "127.0.0.2", "patron", "pin-patron"));
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(connexionDepuis(service, "127.0.0.2", "patron", "0", "", cookie).code, 401);
    }
    EXPECT_EQ(connexionDepuis(service, "127.0.0.2", "patron", "pin-patron", "", cookie).code, 429);
}

// A page of another site can only send "simple" requests (text/plain, forms) without a
// pre-flight: the JSON routes refuse them before anything is counted or changed.
TEST(Verrouillage, LesRoutesJsonRefusentUnAutreType) {
    ServiceEnMarche service;
    const std::string corps = R"({"identifiant":"patron","pin_hash_hex":"0"})";
    for (const std::string type : {"text/plain", "application/x-www-form-urlencoded",
                                   "multipart/form-data; boundary=x", ""}) {
        for (const char* chemin : {"/api/wifi/login", "/api/wifi/rejoindre", "/api/wifi/mutate"}) {
            std::string brut = std::string("POST ") + chemin + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
            if (!type.empty()) brut += "Content-Type: " + type + "\r\n";
            brut += "Content-Length: " + std::to_string(corps.size()) + "\r\n\r\n" + corps;
            const auto r = test::envoyerBrut(service.port(), brut);
            EXPECT_EQ(r.code, 415) << chemin << " " << type;
            EXPECT_EQ(r.corpsJson()["erreur"], "Type de contenu attendu : application/json.");
        }
    }
    {
        const std::lock_guard verrou(service.runtime().verrou);
        EXPECT_EQ(service.runtime().tentatives.secondesAvantEssai("connexion@127.0.0.1", 0), 0);
    }
    EXPECT_EQ(connexionDepuis(service, "127.0.0.1", "patron", "pin-patron").code, 200);
}

TEST(Hote, NomsAcceptes) {
    const std::pair<std::string_view, bool> cas[] = {
        {"127.0.0.1", true},
        {"192.168.1.20:47820", true},
        {"localhost:47820", true},
        {"LocalHost", true},
        {"collab.test:8080", true},
        {"a.b.test", true},
        {"collab.test.", true},
        {"[::1]:47820", true},
        {"[fe80::1]", true},
        {"evil.example", false},
        {"localhost.evil.example", false},
        {"192.168.1.20.nip.io", false},
        {"test", false},
        {".test", false},
        {"0x7f.1", false},
        {"127.1", false},
        {"", false},
        {"collab.test:", false},
        {"collab.test:x", false},
        {"[::1", false},
        {"a..test", false},
        {"évil.test", false},
        {"127.0.0.1:80:80", false},
    };
    for (const auto& [valeur, attendu] : cas) EXPECT_EQ(estHoteAccepte(valeur), attendu) << valeur;
}

// A hostile name rebound to the owner's address gets nothing, neither pages nor data.
TEST(Hote, NomInconnuRefuseSurLeReseau) {
    ServiceEnMarche service;
    for (const char* cible : {"/", "/api/wifi/info", "/assets/app.js"}) {
        const auto r = test::envoyerBrut(
            service.port(), std::string("GET ") + cible + " HTTP/1.1\r\nHost: evil.example:" +
                                std::to_string(service.port()) + "\r\n\r\n");
        EXPECT_EQ(r.code, 421) << cible;
        EXPECT_EQ(r.corps, "Misdirected Request");
    }
    EXPECT_EQ(test::envoyerBrut(service.port(),
                                "GET /api/wifi/info HTTP/1.1\r\nHost: "
                                "collab.test\r\n\r\n")
                  .code,
              200);
}

// One session may write a bounded number of bytes per minute; past it, 429 until the minute
// ends, and nothing of the refused change is kept.
TEST(BudgetEcriture, ParSessionEtParMinute) {
    ServiceEnMarche service;
    const std::string jeton = service.connecter("gest", "pin-Gest", "mdp-Gest");
    const std::string remplissage(1 << 20, 'x');
    auto ecrire = [&](int i) {
        return service.post("/api/wifi/mutate",
                            {{"type", "upsert"},
                             {"table", "ventes_quincaillerie"},
                             {"op_uuid", "op-" + std::to_string(i)},
                             {"record", {{"id", "v" + std::to_string(i)}, {"note", remplissage}}}},
                            jeton);
    };
    int acceptees = 0;
    test::ReponseHttp refus;
    for (int i = 0; i < 30; ++i) {
        auto r = ecrire(i);
        if (r.code != 200) {
            refus = r;
            break;
        }
        ++acceptees;
    }
    EXPECT_EQ(acceptees, 19);  // 20 MiB per minute, bodies of a little over 1 MiB
    ASSERT_EQ(refus.code, 429);
    EXPECT_EQ(refus.corpsJson()["erreur"],
              "Trop d'écritures pour cette session. Réessayez dans 60 secondes.");
    // Another session is not held back.
    const std::string autre = service.connecter("patron", "pin-patron");
    EXPECT_EQ(service
                  .post("/api/wifi/mutate",
                        {{"type", "upsert"},
                         {"table", "ventes_quincaillerie"},
                         {"op_uuid", "op-autre"},
                         {"record", {{"id", "w"}}}},
                        autre)
                  .code,
              200);
    service.horloge().avancer(60'000);
    EXPECT_EQ(ecrire(99).code, 200);
}

TEST(BudgetEcriture, FenetreUnitaire) {
    lan::BudgetEcriture budget(100);
    EXPECT_EQ(budget.depenser("a", 60, 0), 0);
    EXPECT_EQ(budget.depenser("a", 40, 10), 0);
    EXPECT_EQ(budget.depenser("a", 1, 30'000), 30);
    EXPECT_EQ(budget.depenser("b", 100, 30'000), 0);
    EXPECT_EQ(budget.depenser("a", 1, 60'000), 0);
    // A single body larger than the budget still passes once, alone in its minute.
    EXPECT_EQ(budget.depenser("c", 500, 0), 0);
    EXPECT_EQ(budget.depenser("c", 1, 1), 60);
}

// Bodies are never cut and handled: too long is 413, a length that is not plain digits or is
// given twice is 400, a body in pieces is 501; none of them changes anything.
TEST(CorpsRefuses, LongueursEtEncodages) {
    ServiceEnMarche service;
    const std::string jeton = service.connecter("gest", "pin-Gest", "mdp-Gest");
    const std::string debut =
        "POST /api/wifi/mutate HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: "
        "Bearer " +
        jeton + "\r\nContent-Type: application/json\r\n";
    const std::string corps =
        R"({"type":"upsert","table":"ventes_quincaillerie","op_uuid":"o","record":{"id":"z"}})";
    const std::string n = std::to_string(corps.size());
    const std::pair<std::string, int> cas[] = {
        {"Content-Length: 4194305\r\n", 413},
        {"Content-Length: " + n + "\r\nContent-Length: " + n + "\r\n", 400},
        {"Content-Length: +" + n + "\r\n", 400},
        {"Content-Length: " + n + "x\r\n", 400},
        {"Transfer-Encoding: chunked\r\n", 501},
        {"Transfer-Encoding: identity\r\nContent-Length: " + n + "\r\n", 501},
    };
    for (const auto& [entetes, code] : cas) {
        const auto r = test::envoyerBrut(service.port(), debut + entetes + "\r\n" + corps);
        EXPECT_EQ(r.code, code) << entetes;
        EXPECT_EQ(r.entete("connection"), "close");
    }
    const json tirage =
        json::parse(tirerMutationsWifi(service.runtime(), {}).valeur.get<std::string>());
    EXPECT_EQ(tirage["mutations"], json::array());
    // Refused at once: the client's 5 MiB need not even be sent.
    const auto debutEnvoi = std::chrono::steady_clock::now();
    const auto r = test::envoyerBrut(service.port(), debut + "Content-Length: 5000000\r\n\r\n{",
                                     false, std::chrono::seconds(3));
    EXPECT_EQ(r.code, 413);
    EXPECT_LT(std::chrono::steady_clock::now() - debutEnvoi, std::chrono::seconds(2));
}

TEST(Empreinte, SipHashDeReference) {
    // The reference vector: key 00..0f, message 00..0e.
    std::string message;
    for (int i = 0; i < 15; ++i) message.push_back(static_cast<char>(i));
    EXPECT_EQ(sipHash24(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, message),
              0xa129ca6149be45e5ULL);
    EXPECT_EQ(empreinteSecrete("x"), empreinteSecrete("x"));
    EXPECT_NE(empreinteSecrete("x"), empreinteSecrete("y"));
}

}  // namespace
}  // namespace lan

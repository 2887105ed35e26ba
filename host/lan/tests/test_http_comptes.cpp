// Salt, join, sign-in, sign-out and session limits over loopback HTTP.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "lan/fichier_etat.hpp"
#include "lan/journal.hpp"
#include "lan/limiteur.hpp"
#include "lan/sessions.hpp"
#include "support.hpp"

namespace lan {
namespace {

using test::ServiceEnMarche;

// One answer for every identifier, so the route is no account oracle: the salt of an active
// account, and for an unknown or revoked one a salt of the same form, the same at each look-up.
TEST(RouteSel, MemeFormePourToutIdentifiant) {
    ServiceEnMarche service;
    // The query checks several rules at once: an unrelated parameter comes first, "+" and "%20"
    // both decode to spaces that are trimmed off, the case differs from the stored "Gest", and
    // identifiant appears twice. Getting sel-Gest back means the first occurrence is the one
    // looked up.
    const auto r = service.get("/api/wifi/salt?x=1&identifiant=+GEST%20&identifiant=oper");
    EXPECT_EQ(r.code, 200);
    EXPECT_EQ(r.corpsJson(), json({{"ok", true}, {"sel_hex", "sel-Gest"}}));
    std::set<std::string> sels;
    // A revoked account, an unknown name, an empty value and the revoked account again in
    // capitals. The two spellings of "ancien" must give one salt, so the four answers leave three
    // distinct values in the set.
    for (const char* identifiant : {"ancien", "inconnu", "", "ANCIEN"}) {
        const auto a = service.get(std::string("/api/wifi/salt?identifiant=") + identifiant);
        ASSERT_EQ(a.code, 200) << identifiant;
        const json corps = a.corpsJson();
        EXPECT_EQ(corps.size(), 2U);
        // The whole value must be 32 lowercase hexadecimal digits. A stored salt written in the
        // manner of sel-Gest would fail here, so the revoked account cannot be answering with one
        // of that kind.
        EXPECT_TRUE(
            std::regex_match(corps["sel_hex"].get<std::string>(), std::regex("[0-9a-f]{32}")));
        sels.insert(corps["sel_hex"].get<std::string>());
        // Look-ups count toward the limit of their address whether or not the name exists. A fresh
        // limiter after each one keeps that count out of this test.
        service.runtime().tentatives = LimiteurTentatives();
    }
    EXPECT_EQ(sels.size(), 3U);  // "ancien" twice, whatever its case
}

// Limited like sign-in: look-ups from one address, found or not, until a sign-in succeeds there.
TEST(RouteSel, LimiteeParAdresse) {
    ServiceEnMarche service;
    // Five different names that match no account still fill one count, because it is kept for the
    // address and not for the name. The sixth look-up is refused even though "gest" exists.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(service.get("/api/wifi/salt?identifiant=x" + std::to_string(i)).code, 200);
    }
    const auto refus = service.get("/api/wifi/salt?identifiant=gest");
    EXPECT_EQ(refus.code, 429);
    EXPECT_EQ(refus.corpsJson()["erreur"], "Trop de tentatives. Réessayez dans 30 secondes.");
    // Exactly 30 s after the fifth look-up the address is open again: the last millisecond of the
    // block is not counted as blocked.
    service.horloge().avancer(30'000);
    // Four look-ups stop one short of the five that block. If the sign-in below did not clear
    // them, the first look-up of the next group would be the fifth and the second would get a 429.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(service.get("/api/wifi/salt?identifiant=gest").code, 200);
    service.connecter("gest", "pin-Gest", "mdp-Gest");  // a success here starts the count again
    for (int i = 0; i < 4; ++i) ASSERT_EQ(service.get("/api/wifi/salt?identifiant=gest").code, 200);
}

// A valid code is accepted with spaces around it and gives the page what it needs for a first
// sign-in, the salt included. The invitation is only reserved at this point; it becomes
// "consommee" when the first sign-in succeeds.
TEST(RouteRejoindre, CodeValideReserveLInvitation) {
    ServiceEnMarche service;
    const auto r =
        service.post("/api/wifi/rejoindre", {{"code", " 123456 "}, {"device_label", "x"}});
    ASSERT_EQ(r.code, 200);
    EXPECT_EQ(r.corpsJson(), json({{"ok", true},
                                   {"identifiant", "Nouveau"},
                                   {"nom_complet", "Nom Nouveau"},
                                   {"role", "operateur"},
                                   {"premier_acces", true},
                                   {"a_mot_de_passe", true},
                                   {"sel_hex", "sel-Nouveau"}}));
    // The route's answer says nothing about the invitation's new state, so it is read from what
    // the owner's page would pull.
    const json tirage =
        json::parse(tirerMutationsWifi(service.runtime(), {}).valeur.get<std::string>());
    EXPECT_EQ(tirage["invitations_maj"][0]["statut"], "reservee");
}

TEST(RouteRejoindre, Refus) {
    ServiceEnMarche service;
    auto snapshot = test::snapshotExemple();
    // Each variant starts as a copy of the example's valid invitation, and update() overwrites
    // just the fields under test. A refusal can then come only from the changed field. The
    // variants are published together as one snapshot.
    auto invitation = [&](const std::string& code, const json& changements) {
        json i = snapshot["invitations"][0];
        i["code"] = code;
        i.update(changements);
        snapshot["invitations"].push_back(i);
    };
    invitation("111111", {{"statut", "consommee"}});
    invitation("222222", {{"statut", "annulee"}});
    invitation("333333", {{"expire_le_ms", test::kDebut - 1}});
    invitation("444444", {{"collaborateur_id", "c-x"}, {"identifiant", "personne"}});
    invitation("555555", {{"collaborateur_id", "c-ancien"}});
    // A deadline of 0 means no deadline: this code is accepted below, while one set a millisecond
    // before kDebut counts as expired.
    invitation("666666", {{"expire_le_ms", 0}});
    ASSERT_TRUE(majSnapshotWifi(service.runtime(), {{"snapshotJson", snapshot.dump()}}).ok);

    // The expired code is sent twice because the first attempt changes the stored invitation. The
    // second must meet the "expiree" state and still give the same message. The seven refusals
    // from one address also show that not each refusal counts as a guess, since five counted ones
    // would turn the next answer into a 429.
    const std::tuple<std::string, int, std::string> cas[] = {
        {"999999", 404, "Code d'invitation introuvable sur l'appareil maître."},
        {"111111", 400, "Cette invitation a déjà été utilisée."},
        {"222222", 400, "Cette invitation a été annulée."},
        {"333333", 400,
         "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire."},
        {"333333", 400,
         "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire."},
        {"444444", 404, "Compte collaborateur associé introuvable."},
        {"555555", 403, "Ce compte collaborateur a été révoqué."},
        {"666666", 200, ""},
    };
    for (const auto& [code, statut, erreur] : cas) {
        const auto r = service.post("/api/wifi/rejoindre", {{"code", code}});
        EXPECT_EQ(r.code, statut) << code;
        if (!erreur.empty()) EXPECT_EQ(r.corpsJson()["erreur"], erreur) << code;
    }
    const json tirage =
        json::parse(tirerMutationsWifi(service.runtime(), {}).valeur.get<std::string>());
    // Index 3 is the code 333333: the example's own invitation is at 0, followed by 111111, 222222
    // and 333333 in the order they were added. The expiry found during the request is thus passed
    // on to the owner.
    EXPECT_EQ(tirage["invitations_maj"][3]["statut"], "expiree");
    // A body without a code is handled like an unknown code and gives 404, not an error about the
    // form of the request.
    EXPECT_EQ(service.post("/api/wifi/rejoindre", json::object()).code, 404);
}

// Follows one sign-in through its three results: the answer to the client, the session shown to
// the owner, and the record on disk. The identifier has spaces and another case, and the
// invitation code is ignored because this account is past its first access.
TEST(RouteLogin, ConnexionDonneUnJetonEtLeComptePublic) {
    ServiceEnMarche service;
    const auto r = service.post("/api/wifi/login", {{"identifiant", " GEST "},
                                                    {"pin_hash_hex", "pin-Gest"},
                                                    {"mot_de_passe_hash_hex", "mdp-Gest"},
                                                    {"code_invite", "aucun"},
                                                    {"device_label", std::string(100, 'x')}});
    ASSERT_EQ(r.code, 200) << r.corps;
    const json corps = r.corpsJson();
    EXPECT_TRUE(estJetonBienForme(corps["token"].get<std::string>()));
    // The hash fields of the account sent back are emptied rather than removed, so the page still
    // finds the keys it expects.
    EXPECT_EQ(corps["compte"]["pin_hash_hex"], "");
    EXPECT_EQ(corps["compte"]["identifiant"], "Gest");
    EXPECT_EQ(corps["structure"]["nomOrganisme"], "Quincaillerie du Port");
    EXPECT_EQ(corps["revision"], 2);
    const json statut =
        json::parse(etatServeurWifi(service.runtime(), {}).valeur.get<std::string>());
    ASSERT_EQ(statut["sessions"].size(), 1U);
    // The label sent had 100 characters and 80 are kept, so the text a client chooses cannot grow
    // the stored session without limit.
    EXPECT_EQ(statut["sessions"][0]["device_label"], std::string(80, 'x'));
    EXPECT_EQ(statut["sessions"][0]["role"], "gestionnaire");
    // On disk before the answer: in the log, or in the image that replaced it (read second, as
    // a log is removed only once the image covering it is in place).
    const auto chemin = service.dossierDonnees() / "ZELVAR/com.zelvar.ferrolia/wifi_state.json";
    std::set<std::string> jetons;
    for (const auto& entree : lireJournaux(chemin)) {
        // Log entries that carry no session fall back to an empty object and then an empty string,
        // so they add only "" to the set instead of throwing.
        jetons.insert(entree.value("session", json::object()).value("token", ""));
    }
    // The image may not exist yet if nothing has replaced the log so far; an empty object then
    // leaves the set as the log filled it. A token found in both places is simply held once.
    const json image = lireFichierEtat(chemin).value_or(json::object());
    for (const auto& session : image.value("sessions", json::array())) {
        jetons.insert(session.value("token", ""));
    }
    EXPECT_TRUE(jetons.contains(corps["token"].get<std::string>()));
}

// The cases follow the order of the checks: account known, account active, PIN, password, then the
// extra fields of a first access. Each body passes the checks before the one it tests, so the
// message tells which check stopped it. "pin-Ges" and "mdp-Gest-" are one character short and one
// too long, which a comparison over the shorter length would let through.
TEST(RouteLogin, Refus) {
    ServiceEnMarche service;
    const std::tuple<json, int, std::string> cas[] = {
        {{{"identifiant", "personne"}, {"pin_hash_hex", "x"}},
         401,
         "Identifiant introuvable sur l'appareil maître."},
        {{{"identifiant", "ancien"}, {"pin_hash_hex", "pin-ancien"}},
         403,
         "Ce compte collaborateur a été révoqué par le Propriétaire."},
        {{{"identifiant", "gest"}}, 401, "Code PIN incorrect."},
        {{{"identifiant", "gest"}, {"pin_hash_hex", "pin-Ges"}}, 401, "Code PIN incorrect."},
        {{{"identifiant", "gest"}, {"pin_hash_hex", "pin-Gest"}}, 401, "Mot de passe incorrect."},
        {{{"identifiant", "gest"},
          {"pin_hash_hex", "pin-Gest"},
          {"mot_de_passe_hash_hex", "mdp-Gest-"}},
         401,
         "Mot de passe incorrect."},
        {{{"identifiant", "nouveau"},
          {"pin_hash_hex", "pin-Nouveau"},
          {"mot_de_passe_hash_hex", "mdp-Nouveau"},
          {"nouveau_sel_hex", "s"},
          {"nouveau_pin_hash_hex", "p"}},
         400,
         "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) "
         "et votre "
         "nouveau PIN à 6 chiffres."},
    };
    for (const auto& [corps, statut, erreur] : cas) {
        {
            // The runtime is shared with the threads that answer requests, so the limiter is
            // replaced under the lock. The inner block ends before the request is sent, which
            // leaves the lock free for the route. Without the replacement, refusals from this one
            // address would add up toward a block.
            const std::lock_guard verrou(service.runtime().verrou);
            service.runtime().tentatives = LimiteurTentatives();  // each case on its own
        }
        const auto r = service.post("/api/wifi/login", corps);
        EXPECT_EQ(r.code, statut) << corps;
        EXPECT_EQ(r.corpsJson()["erreur"], erreur) << corps;
    }
    // Checked once for the whole table: a refused sign-in must leave no session behind, including
    // the first-access case whose old PIN and password were both right.
    EXPECT_EQ(service.runtime().etat.sessions.size(), 0U);
}

// A first access signs in with the hashes the owner set and replaces them in the same request. The
// service must then keep the new ones against an older snapshot until the owner has pulled them.
TEST(RouteLogin, PremierAccesRemplaceLesEmpreintesEtConsommeLeCode) {
    ServiceEnMarche service;
    const auto r = service.post("/api/wifi/login", test::premierAccesNouveau());
    ASSERT_EQ(r.code, 200) << r.corps;
    EXPECT_EQ(r.corpsJson()["compte"]["premier_acces"], false);
    EXPECT_EQ(r.corpsJson()["compte"]["pin_hash_hex"], "");
    // The owner's next snapshot does not bring the old hashes back before the pull.
    ASSERT_TRUE(
        majSnapshotWifi(service.runtime(), {{"snapshotJson", test::snapshotExemple().dump()}}).ok);
    // The snapshot just published still holds the old hashes, so a 200 here proves that the
    // collaborator's own values won over it.
    EXPECT_EQ(service
                  .post("/api/wifi/login", {{"identifiant", "nouveau"},
                                            {"pin_hash_hex", "pin2"},
                                            {"mot_de_passe_hash_hex", "mdp2"}})
                  .code,
              200);
    const json tirage =
        json::parse(tirerMutationsWifi(service.runtime(), {}).valeur.get<std::string>());
    // The pull carries the new salt along with the cleared first-access flag. The salt has to
    // travel with the hashes, as a client needs it to compute them again.
    EXPECT_EQ(tirage["comptes_maj"][5]["sel_hex"], "sel2");
    EXPECT_EQ(tirage["comptes_maj"][5]["premier_acces"], false);
    EXPECT_EQ(tirage["invitations_maj"][0]["statut"], "consommee");
    // Two sign-ins give two sessions for the same account: the second did not replace the first.
    EXPECT_EQ(tirage["sessions"].size(), 2U);
}

// Five wrong PINs in a row for one identifier: the next attempts are refused without being
// checked, 30 s then twice as long at each new block; a success starts the count afresh.
TEST(RouteLogin, TentativesLimiteesParIdentifiant) {
    ServiceEnMarche service;
    // The password always matches the one expected for "oper", so with that account only the PIN
    // decides the result.
    auto essai = [&](const std::string& identifiant, const std::string& pin) {
        return service.post("/api/wifi/login", {{"identifiant", identifiant},
                                                {"pin_hash_hex", pin},
                                                {"mot_de_passe_hash_hex", "mdp-" + identifiant}});
    };
    // The fifth wrong PIN still gets a plain 401; it starts the block, and the 429 appears from
    // the sixth attempt.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(essai("oper", "000000").code, 401) << i;
    auto refus = essai("oper", "pin-oper");  // even the right PIN
    EXPECT_EQ(refus.code, 429);
    EXPECT_EQ(refus.ligneStatut, "HTTP/1.1 429 Too Many Requests");
    EXPECT_EQ(refus.corpsJson()["erreur"], "Trop de tentatives. Réessayez dans 30 secondes.");
    // 30 s less 12.5 s leaves 17.5 s, shown as 18. Rounding up matters: a client told 17 would
    // come back half a second too early.
    service.horloge().avancer(12'500);
    EXPECT_EQ(essai("oper", "pin-oper").corpsJson()["erreur"],
              "Trop de tentatives. Réessayez dans 18 secondes.");
    // 12,500 + 17,500 makes exactly 30,000 ms since the block began, and attempts are checked
    // again. The two attempts refused in the meantime did not prolong it.
    service.horloge().avancer(17'500);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(essai("oper", "000000").code, 401) << i;
    // A little time between failures does not clear them: the next wrong PIN is the fifth of this
    // round and starts the 60 s block.
    service.horloge().avancer(1);
    // The address is blocked as well, for any identifier.
    ASSERT_EQ(essai("oper", "000000").code, 401);
    EXPECT_EQ(essai("oper", "pin-oper").corpsJson()["erreur"],
              "Trop de tentatives. Réessayez dans 60 secondes.");
    EXPECT_EQ(essai("gest", "pin-Gest").code, 429);
    service.horloge().avancer(60'000);
    EXPECT_EQ(essai("oper", "pin-oper").code, 200);  // success: the count starts again
    for (int i = 0; i < 4; ++i) ASSERT_EQ(essai("oper", "000000").code, 401) << i;
    EXPECT_EQ(essai("oper", "pin-oper").code, 200);
}

// Drives the limiter directly with a hand-made clock in milliseconds, while the waits it returns
// are in seconds. Each round makes five failures, notes the wait, then moves to the exact end of
// the block, where the wait must be 0.
TEST(Limiteur, BlocagesDoublesJusquAQuinzeMinutesPuisOubli) {
    LimiteurTentatives limiteur;
    std::int64_t t = 0;
    std::vector<std::int64_t> durees;
    for (int bloc = 0; bloc < 8; ++bloc) {
        for (int i = 0; i < 5; ++i) limiteur.echec("k", t);
        durees.push_back(limiteur.secondesAvantEssai("k", t));
        t += durees.back() * 1000;
        EXPECT_EQ(limiteur.secondesAvantEssai("k", t), 0);
    }
    // The wait doubles from 30 to 480; the next step would be 960 and is held at 900, the
    // fifteen-minute ceiling, for the rounds that follow.
    EXPECT_EQ(durees, (std::vector<std::int64_t>{30, 60, 120, 240, 480, 900, 900, 900}));
    EXPECT_EQ(limiteur.secondesAvantEssai("autre", t), 0);
    // Quiet for longer than the longest block: forgotten, back to 30 s.
    t += LimiteurTentatives::kBlocageMaxMs + 1;
    for (int i = 0; i < 5; ++i) limiteur.echec("k", t);
    EXPECT_EQ(limiteur.secondesAvantEssai("k", t), 30);
    // A success lifts a block that is still running, not just the count that led to it.
    limiteur.succes("k");
    EXPECT_EQ(limiteur.secondesAvantEssai("k", t), 0);
}

// Five unknown codes, 100000 to 100004, block the address. The real code is then refused without
// touching its invitation, which is why the same code still works once the 30 s are over.
TEST(RouteRejoindre, CodesDevinesLimitesParAdresse) {
    ServiceEnMarche service;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(service.post("/api/wifi/rejoindre", {{"code", std::to_string(100000 + i)}}).code,
                  404);
    }
    const auto refus = service.post("/api/wifi/rejoindre", {{"code", "123456"}});
    EXPECT_EQ(refus.code, 429);
    EXPECT_EQ(refus.corpsJson()["erreur"], "Trop de tentatives. Réessayez dans 30 secondes.");
    service.horloge().avancer(30'000);
    EXPECT_EQ(service.post("/api/wifi/rejoindre", {{"code", "123456"}}).code, 200);
}

// The owner signs in with the PIN hash alone, while "gest" without a password is refused. The
// delete that follows needs more than an operator's rights, so it also shows that the token
// carries the owner's role.
TEST(RouteLogin, ProprietaireSansMotDePasse) {
    ServiceEnMarche service;
    const std::string jeton = service.connecter("patron", "pin-patron");
    const auto r = service.post(
        "/api/wifi/mutate",
        {{"type", "delete"}, {"table", "catalogue_quincaillerie"}, {"id", "a1"}, {"op_uuid", "o"}},
        jeton);
    EXPECT_EQ(r.code, 200);
}

TEST(RouteLogout, RevoqueLeJetonEtRepondToujours) {
    ServiceEnMarche service;
    const std::string jeton = service.connecter("oper", "pin-oper", "mdp-oper");
    EXPECT_EQ(service.get("/api/wifi/snapshot", jeton).code, 200);
    // Sent with an empty body: the token in the header is all the route needs to find the session.
    EXPECT_EQ(test::requete(service.port(), "POST", "/api/wifi/logout", "", jeton).corpsJson(),
              json({{"ok", true}}));
    const auto apres = service.get("/api/wifi/snapshot", jeton);
    EXPECT_EQ(apres.code, 401);
    // The token is remembered as revoked, so it gets this message and not the one for an unknown
    // session. Signing out and being revoked by the owner read the same to the client.
    EXPECT_EQ(apres.corpsJson()["erreur"], "Session révoquée par le Propriétaire.");
    // Signing out without a token, or with one the service does not know, still succeeds. A page
    // can drop its session without handling an error.
    EXPECT_EQ(test::requete(service.port(), "POST", "/api/wifi/logout").code, 200);
    EXPECT_EQ(test::requete(service.port(), "POST", "/api/wifi/logout", "", "inconnu").code, 200);
}

TEST(SessionsHttp, InactiviteEtDureeMaximaleAvecHorlogeInjectee) {
    ServiceEnMarche service;
    const std::string jeton = service.connecter("oper", "pin-oper", "mdp-oper");
    // Exactly five minutes of silence is accepted, and this request restarts the delay. One
    // millisecond more on the next wait ends the session.
    service.horloge().avancer(300'000);
    EXPECT_EQ(service.get("/api/wifi/snapshot", jeton).code, 200);
    service.horloge().avancer(300'001);
    const auto inactif = service.get("/api/wifi/snapshot", jeton);
    EXPECT_EQ(inactif.code, 401);
    EXPECT_EQ(inactif.corpsJson()["erreur"], "Session expirée après 5 minutes d'inactivité.");
    // The first request after the limit reports the expiry and closes the session for good; the
    // next one finds it already revoked, hence the other message.
    EXPECT_EQ(service.get("/api/wifi/snapshot", jeton).corpsJson()["erreur"],
              "Session révoquée par le Propriétaire.");

    const std::string second = service.connecter("oper", "pin-oper", "mdp-oper");
    // 288 steps of 300,000 ms make 86,400,000 ms, exactly 24 hours. Each step stays within the
    // inactivity limit, so the last one is also accepted at the very edge of the maximum duration.
    for (int i = 0; i < 24 * 12; ++i) {  // active every 5 minutes for 24 hours
        service.horloge().avancer(300'000);
        ASSERT_EQ(service.get("/api/wifi/snapshot", second).code, 200) << i;
    }
    // The last request was one millisecond ago, so inactivity cannot be the reason: the limit
    // counted from sign-in applies however active the session is.
    service.horloge().avancer(1);
    EXPECT_EQ(service.get("/api/wifi/snapshot", second).corpsJson()["erreur"],
              "Session expirée (durée maximale de 24 heures atteinte).");
}

// Three ways for a token to be refused: the owner revokes that one session, the owner publishes a
// snapshot where the account is inactive, or the header uses another scheme. The first two give
// the same message.
TEST(SessionsHttp, RevocationParLeProprietaireEtParSnapshot) {
    ServiceEnMarche service;
    const std::string oper = service.connecter("oper", "pin-oper", "mdp-oper");
    const std::string gest = service.connecter("gest", "pin-Gest", "mdp-Gest");
    revoquerSessionWifi(service.runtime(), {{"token", oper}});
    EXPECT_EQ(service.get("/api/wifi/snapshot", oper).corpsJson()["erreur"],
              "Session révoquée par le Propriétaire.");
    auto snapshot = test::snapshotExemple();
    // Index 1 is the account of "gest". Publishing it as inactive must end the session already
    // open, not just prevent later sign-ins.
    snapshot["comptes"][1]["actif"] = false;
    ASSERT_TRUE(majSnapshotWifi(service.runtime(), {{"snapshotJson", snapshot.dump()}}).ok);
    EXPECT_EQ(service.get("/api/wifi/snapshot", gest).corpsJson()["erreur"],
              "Session révoquée par le Propriétaire.");
    // Sent as raw text to control the Authorization header. A scheme other than Bearer counts as
    // no token at all, not as a wrong one.
    const auto basic = test::envoyerBrut(
        service.port(), "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Basic abc\r\n\r\n");
    EXPECT_EQ(basic.corpsJson()["erreur"], "Jeton de session manquant.");
}

// Same process or a new one: a collaborator's token outlives a restart of the service.
TEST(SessionsHttp, EtatConserveApresRedemarrage) {
    ServiceEnMarche service;
    const std::string jeton = service.connecter("gest", "pin-Gest", "mdp-Gest");
    const auto accepte = service.post("/api/wifi/mutate",
                                      {{"type", "upsert"},
                                       {"table", "ventes_quincaillerie"},
                                       {"op_uuid", "op-r"},
                                       {"record", {{"id", "v9"}}}},
                                      jeton);
    ASSERT_EQ(accepte.code, 200);
    const int revision = accepte.corpsJson()["revision"];

    // The owner's snapshot given to the new process does not contain the sale v9, so what is found
    // afterwards can only come from the state saved on disk.
    service.nouveauProcessus(test::snapshotExemple());
    const json statut =
        json::parse(etatServeurWifi(service.runtime(), {}).valeur.get<std::string>());
    // The revision may move forward during the restart but must not go back, or a client could
    // take newer data for something it already has.
    EXPECT_GE(statut["revision"].get<int>(), revision);
    const auto port = service.port();
    const auto snapshot = test::requete(port, "GET", "/api/wifi/snapshot", "", jeton);
    ASSERT_EQ(snapshot.code, 200);
    EXPECT_EQ(snapshot.corpsJson()["tables"]["ventes_quincaillerie"][0]["id"],
              "v9");  // the unpulled change
    // The same op_uuid is sent again, as a client would if the restart had cost it the first
    // answer. It must be recognised, and the pull below must hold the change once.
    const auto rejoue = test::requete(port, "POST", "/api/wifi/mutate",
                                      json{{"type", "upsert"},
                                           {"table", "ventes_quincaillerie"},
                                           {"op_uuid", "op-r"},
                                           {"record", {{"id", "v9"}}}}
                                          .dump(),
                                      jeton);
    EXPECT_EQ(rejoue.corpsJson()["idempotent"], true);
    const json tirage =
        json::parse(tirerMutationsWifi(service.runtime(), {}).valeur.get<std::string>());
    ASSERT_EQ(tirage["mutations"].size(), 1U);
    EXPECT_EQ(tirage["mutations"][0]["op_uuid"], "op-r");
}

}  // namespace
}  // namespace lan

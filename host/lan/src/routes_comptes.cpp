// The account routes: finding an account's salt, joining with an invitation code, signing in.
#include <algorithm>
#include <string>

#include "lan/empreinte.hpp"
#include "lan/routes.hpp"
#include "lan/sessions.hpp"
#include "lan/texte.hpp"
#include "routes_internes.hpp"

namespace lan::routes {

namespace {

// The first query parameter with this exact name, percent-decoded; empty when absent.
std::string parametre(std::string_view requete, std::string_view nom) {
    // Each turn cuts off the part before the next '&'. With "a=1&identifiant=jo%20e" and the name
    // "identifiant", the first part "a=1" does not match and 4 characters are dropped; the second
    // part matches and "jo%20e" is decoded.
    while (true) {
        const std::size_t et = requete.find('&');
        const std::string_view partie = requete.substr(0, et);
        const std::size_t egal = partie.find('=');
        // Without '=', `egal` is npos and substr keeps the whole part, so a bare "identifiant"
        // matches and yields an empty value. Names are compared before decoding, so a
        // percent-encoded name does not match.
        if (partie.substr(0, egal) == nom) {
            return egal == std::string_view::npos ? std::string()
                                                  : decoderPourcent(partie.substr(egal + 1));
        }
        if (et == std::string_view::npos) return {};
        requete.remove_prefix(et + 1);
    }
}

// An empty password hash means the account signs in with its PIN alone; `connexion` follows the
// same rule when it skips the password check.
bool aMotDePasse(const json& compte) {
    return !texte(compte, "mot_de_passe_hash_hex").empty();
}

// Passes on the stored value as it is, whatever its type, and false when the field is missing. It
// only informs the client; `connexion` decides with `estVrai`.
json premierAcces(const json& compte) {
    const auto it = compte.find("premier_acces");
    return it != compte.end() ? *it : json(false);
}

bool invitationExiste(const EtatService& etat, std::string_view code) {
    for (const auto& invitation : etat.invitations) {
        if (invitation.is_object() && texte(invitation, "code") == code) return true;
    }
    return false;
}

// The status of an invitation as the service sets it, kept until the owner's page pulls it.
// `annulable`: a change the answer acknowledges, undone should it not reach the disk.
std::uint64_t changerStatut(WifiRuntime& runtime, const std::string& code, std::string_view statut,
                            bool annulable) {
    std::optional<Annulation> annulation;
    if (annulable) annulation = annulationComptes(runtime.etat, "", code);
    noterStatutInvitation(runtime.etat, code, statut);
    return runtime.consigner(EntreeInvitation{{code, std::string(statut)}}, std::move(annulation));
}

// A missing or non-text role counts as "operateur", the same default `creerSession` writes into a
// session, so both must change together.
std::string role(const json& compte) {
    const auto it = compte.find("role");
    return it != compte.end() && it->is_string() ? it->get<std::string>() : "operateur";
}

}  // namespace

Reponse sel(WifiRuntime& runtime, const Requete& requete) {
    const std::string identifiant = minuscules(rogner(parametre(requete.requete, "identifiant")));
    const std::string cleAdresse = "sel@" + requete.adresseClient;
    const std::lock_guard verrou(runtime.verrou);
    const std::int64_t instant = runtime.maintenant();
    if (const auto attente = runtime.tentatives.secondesAvantEssai(cleAdresse, instant)) {
        return reponseErreur(429, messageTropDeTentatives(attente));
    }
    // Every look-up counts, found or not, until a sign-in from this address succeeds: the pace
    // of refusals tells nothing either.
    runtime.tentatives.echec(cleAdresse, instant);
    // One answer for every identifier: an unknown or revoked one gets a salt of the same form,
    // always the same for it, so the route says nothing of which accounts exist. Whether a
    // password or a first access is needed, sign-in tells once the PIN is right.
    const json* compte = trouverCompteParIdentifiant(runtime.etat, identifiant);
    const std::string sel = compte != nullptr && estCompteActif(*compte)
                                ? texte(*compte, "sel_hex")
                                : empreinteSecrete("sel:" + identifiant);
    return reponseJson(200, {{"ok", true}, {"sel_hex", sel}});
}

Reponse rejoindre(WifiRuntime& runtime, const Requete& requete) {
    const json corps = lireCorpsJson(requete.corps);
    const std::string code(rogner(texte(corps, "code")));
    const std::string cleAdresse = "invitation@" + requete.adresseClient;
    const std::lock_guard verrou(runtime.verrou);
    auto& etat = runtime.etat;
    const std::int64_t instant = runtime.maintenant();
    if (const auto attente = runtime.tentatives.secondesAvantEssai(cleAdresse, instant)) {
        return reponseErreur(429, messageTropDeTentatives(attente));
    }
    json* invitation = nullptr;
    for (auto& i : etat.invitations) {
        if (i.is_object() && i.contains("code") && i["code"].is_string() &&
            i["code"].get<std::string>() == code) {
            invitation = &i;
            break;
        }
    }
    if (invitation == nullptr) {
        runtime.tentatives.echec(cleAdresse, instant);
        return reponseErreur(404, "Code d'invitation introuvable sur l'appareil maître.");
    }
    const std::string statutInvitation = texte(*invitation, "statut");
    if (statutInvitation == "consommee") {
        return reponseErreur(400, "Cette invitation a déjà été utilisée.");
    }
    if (statutInvitation == "annulee") return reponseErreur(400, "Cette invitation a été annulée.");
    const auto expire = entier(*invitation, "expire_le_ms");
    // An invitation made later than now was made before the clock was set back: expired too.
    if (expire && *expire != 0 && (*expire < instant || *expire - kDureeInvitationMs > instant)) {
        Reponse r = reponseErreur(
            400,
            "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.");
        // A refusal acknowledges nothing: the status reaches the disk with the next write.
        changerStatut(runtime, code, "expiree", false);
        return r;
    }
    const std::string collaborateurId = texte(*invitation, "collaborateur_id");
    const std::string identifiantInvite = minuscules(texte(*invitation, "identifiant"));
    const json* compte = nullptr;
    for (const auto& c : etat.comptes) {
        if (!c.is_object()) continue;
        const bool memeId = c.contains("id") && c["id"].is_string() &&
                            c["id"].get<std::string>() == collaborateurId;
        if (memeId || minuscules(texte(c, "identifiant")) == identifiantInvite) {
            compte = &c;
            break;
        }
    }
    if (compte == nullptr) return reponseErreur(404, "Compte collaborateur associé introuvable.");
    if (!estCompteActif(*compte))
        return reponseErreur(403, "Ce compte collaborateur a été révoqué.");
    runtime.tentatives.succes(cleAdresse);
    Reponse r = reponseJson(200, {{"ok", true},
                                  {"identifiant", texte(*compte, "identifiant")},
                                  {"nom_complet", texte(*compte, "nom_complet")},
                                  {"role", role(*compte)},
                                  {"premier_acces", premierAcces(*compte)},
                                  {"a_mot_de_passe", aMotDePasse(*compte)},
                                  {"sel_hex", texte(*compte, "sel_hex")}});
    // Kept on disk with the other changes the owner's page has not pulled yet.
    r.durableJusqua = changerStatut(runtime, code, "reservee", true);
    return r;
}

Reponse connexion(WifiRuntime& runtime, const Requete& requete) {
    const json corps = lireCorpsJson(requete.corps);
    const std::string identifiant = minuscules(rogner(texte(corps, "identifiant")));
    const std::string pin = texte(corps, "pin_hash_hex");
    const std::string motDePasse = texte(corps, "mot_de_passe_hash_hex");
    const std::string nouveauSel = texte(corps, "nouveau_sel_hex");
    const std::string nouveauPin = texte(corps, "nouveau_pin_hash_hex");
    const std::string nouveauMdp = texte(corps, "nouveau_mdp_hash_hex");
    const std::string codeInvite(rogner(texte(corps, "code_invite")));
    const auto libelle = corps.find("device_label");
    std::string libelleAppareil =
        libelle != corps.end() && libelle->is_string()
            ? premiersCaracteres(libelle->get<std::string>(), kLibelleAppareilMax)
            : std::string("Appareil collaborateur");

    const std::string cleCouple = "connexion:" + identifiant + "@" + requete.adresseClient;
    const std::string cleAdresse = "connexion@" + requete.adresseClient;
    const std::string cleIdentifiant = "identifiant:" + identifiant;
    const std::lock_guard verrou(runtime.verrou);
    auto& etat = runtime.etat;
    const std::int64_t instant = runtime.maintenant();
    json* compte = trouverCompteParIdentifiant(etat, identifiant);
    // A device that signed in to this account before counts only its own failures here: no
    // other device can lock it out. Others also wait for the identifier's failures from
    // everywhere, and for their address's.
    const bool connu =
        compte != nullptr && estAppareilConnu(etat, texte(*compte, "id"), requete.appareil);
    std::int64_t attente = runtime.tentatives.secondesAvantEssai(cleCouple, instant, connu);
    if (!connu) {
        attente =
            std::max({attente, runtime.tentatives.secondesAvantEssai(cleAdresse, instant),
                      runtime.tentativesIdentifiants.secondesAvantEssai(cleIdentifiant, instant)});
    }
    // Checked before anything else: a refused attempt compares nothing.
    if (attente > 0) return reponseErreur(429, messageTropDeTentatives(attente));
    auto echec = [&](std::string_view message) {
        runtime.tentatives.echec(cleCouple, instant);
        runtime.tentatives.echec(cleAdresse, instant);
        runtime.tentativesIdentifiants.echec(cleIdentifiant, instant);
        return reponseErreur(401, message);
    };
    if (compte == nullptr) return echec("Identifiant introuvable sur l'appareil maître.");
    if (!estCompteActif(*compte)) {
        return reponseErreur(403, "Ce compte collaborateur a été révoqué par le Propriétaire.");
    }
    if (pin.empty() || !egalEnTempsConstant(pin, texte(*compte, "pin_hash_hex"))) {
        return echec("Code PIN incorrect.");
    }
    const std::string mdpStocke = texte(*compte, "mot_de_passe_hash_hex");
    if (!mdpStocke.empty() && !egalEnTempsConstant(motDePasse, mdpStocke)) {
        return echec("Mot de passe incorrect.");
    }
    // The identifier's count from everywhere is left to fade: one success must not reset it
    // for whoever keeps guessing.
    runtime.tentatives.succes(cleCouple);
    runtime.tentatives.succes(cleAdresse);
    runtime.tentatives.succes("sel@" + requete.adresseClient);
    const bool premierAcces = estVrai(*compte, "premier_acces");
    if (premierAcces && (nouveauSel.empty() || nouveauPin.empty() || nouveauMdp.empty())) {
        // Told only to whoever gave the right PIN and password: the page then shows the
        // first-access fields.
        Reponse r = reponseJson(
            400, {{"ok", false},
                  {"premier_acces", true},
                  {"erreur",
                   "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ "
                   "caractères) et votre nouveau PIN à 6 chiffres."}});
        return r;
    }
    auto jeton = nouveauJeton();
    if (!jeton) return reponseErreur(500, "Source aléatoire du système indisponible.");
    // The device keeps its cookie; a device without one gets one, and its session remembers it.
    std::string appareil = requete.appareil;
    if (!estJetonBienForme(appareil)) {
        auto nouveau = nouveauJeton();
        if (!nouveau) return reponseErreur(500, "Source aléatoire du système indisponible.");
        appareil = std::move(*nouveau);
    }
    const bool invitation = !codeInvite.empty() && invitationExiste(etat, codeInvite);
    auto annulation = annulationComptes(etat, premierAcces ? texte(*compte, "id") : std::string(),
                                        invitation ? codeInvite : std::string());
    EntreeConnexion entree;
    if (premierAcces) {
        const json cles{{"sel_hex", nouveauSel},
                        {"pin_hash_hex", nouveauPin},
                        {"mot_de_passe_hash_hex", nouveauMdp},
                        {"premier_acces", false}};
        noterIdentifiants(etat, *compte, cles);
        entree.identifiants = cles;
        (*entree.identifiants)["id"] = texte(*compte, "id");
    }
    if (invitation) {
        noterStatutInvitation(etat, codeInvite, "consommee");
        entree.invitation = StatutInvitation{codeInvite, "consommee"};
    }
    json& session = creerSession(etat, *compte, *jeton, std::move(libelleAppareil), instant);
    session["appareil"] = appareil;
    entree.session = session;
    annulation.jeton = *jeton;
    Reponse r = reponseJson(200, {{"ok", true},
                                  {"token", *jeton},
                                  {"compte", comptePublic(*compte)},
                                  {"structure", etat.structure},
                                  {"revision", etat.revision}});
    r.cookie = std::string(kCookieAppareil) + "=" + appareil +
               "; Path=/api/wifi/; Max-Age=31536000; HttpOnly; SameSite=Strict";
    r.durableJusqua = runtime.consigner(std::move(entree), std::move(annulation));
    return r;
}

}  // namespace lan::routes

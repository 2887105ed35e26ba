/*
 * Opens sessions and decides whether a request may use one. creerSession stores a token from
 * nouveauJeton with a copy of the account's name and role in etat.sessions; verifierSession later
 * finds it by token and either refreshes its last activity or refuses with a text to show.
 * Sessions are JSON objects held in the EtatService passed in, and no function here takes a lock,
 * so calls that share a state must be serialised by the caller.
 */
#include "lan/sessions.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <span>

#include "lan/texte.hpp"

namespace lan {

// getrandom may give fewer bytes than asked or be interrupted by a signal, hence the loop. On
// false the bytes must not be used; an empty span succeeds at once.
bool remplirAleatoire(std::span<unsigned char> octets) {
    std::size_t rempli = 0;
    while (rempli < octets.size()) {
        const ssize_t n = ::getrandom(octets.data() + rempli, octets.size() - rempli, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        rempli += static_cast<std::size_t>(n);
    }
    if (rempli == octets.size()) return true;
    // The fallback refills the span from its first byte, whatever getrandom had already given. A
    // short read also counts as failure.
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    return static_cast<bool>(
        urandom.read(reinterpret_cast<char*>(octets.data()), static_cast<long>(octets.size())));
}

// Each byte gives two digits, high half first: 0xA7 becomes "a7", so 32 bytes make the 64
// characters that estJetonBienForme asks for.
std::optional<std::string> nouveauJeton() {
    std::array<unsigned char, 32> octets{};
    if (!remplirAleatoire(octets)) return std::nullopt;
    constexpr std::string_view kHexa = "0123456789abcdef";
    std::string jeton;
    jeton.reserve(64);
    for (const unsigned char o : octets) {
        jeton.push_back(kHexa[o >> 4]);
        jeton.push_back(kHexa[o & 0x0F]);
    }
    return jeton;
}

// Checks the form only, not that a session exists. Upper-case digits are refused.
bool estJetonBienForme(std::string_view jeton) {
    if (jeton.size() != 64) return false;
    for (const char c : jeton) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool estCompteActif(const json& compte) {
    return estVrai(compte, "actif");
}

// Secrets are blanked rather than removed, so the keys are present even for a value that is not an
// object. All other fields are copied as they stand: a new secret field has to be blanked here
// too.
json comptePublic(const json& compte) {
    json publicCompte = compte.is_object() ? compte : json::object();
    publicCompte["sel_hex"] = "";
    publicCompte["pin_hash_hex"] = "";
    publicCompte["mot_de_passe_hash_hex"] = "";
    return publicCompte;
}

// Only the stored side is lowered, so the caller passes lower case: "gest" finds an account stored
// as "Gest", while "Gest" finds nothing.
json* trouverCompteParIdentifiant(EtatService& etat, std::string_view identifiant) {
    for (auto& compte : etat.comptes) {
        if (compte.is_object() && minuscules(texte(compte, "identifiant")) == identifiant) {
            return &compte;
        }
    }
    return nullptr;
}

json& creerSession(EtatService& etat, const json& compte, std::string jeton,
                   std::string libelleAppareil, std::int64_t maintenant) {
    // Sessions that can no longer be used go after a day, so memory and the token look-up stay
    // bounded by the sign-ins of two days; until then they keep their own refusal text.
    const std::int64_t oubli = maintenant - kDureeSessionMs;
    const std::string idCompte = texte(compte, "id");
    etat.sessions.erase(
        std::remove_if(etat.sessions.begin(), etat.sessions.end(),
                       [&](const json& s) {
                           // With D for kDureeSessionMs, a session created at T expires at T + D
                           // and is dropped by the first sign-in after T + 2D. A revoked one goes
                           // once its last activity is more than D old.
                           const auto expire = entier(s, "expire_le_ms");
                           const auto activite = entier(s, "derniere_activite_ms");
                           return !s.is_object() || (expire && *expire < oubli) ||
                                  (estVrai(s, "revoquee") && activite && *activite < oubli);
                       }),
        etat.sessions.end());
    const auto role = compte.find("role");
    etat.sessions.push_back({
        {"token", std::move(jeton)},
        {"compte_id", idCompte},
        {"identifiant", texte(compte, "identifiant")},
        {"nom_complet", texte(compte, "nom_complet")},
        {"role", role != compte.end() && role->is_string() ? role->get<std::string>()
                                                           : std::string("operateur")},
        {"device_label", std::move(libelleAppareil)},
        {"cree_le_ms", maintenant},
        {"derniere_activite_ms", maintenant},
        {"expire_le_ms", maintenant + kDureeSessionMs},
        {"revoquee", false},
    });
    return etat.sessions.back();
}

// Revoked and expired sessions count too, so a device stays known until its entry is purged.
// creerSession does not write "appareil": an entry can match only once that key has been put on
// it.
bool estAppareilConnu(const EtatService& etat, std::string_view compteId,
                      std::string_view appareil) {
    if (!estJetonBienForme(appareil) || compteId.empty()) return false;
    return std::any_of(etat.sessions.begin(), etat.sessions.end(), [&](const json& s) {
        return vueTexte(s, "compte_id") == compteId &&
               egalEnTempsConstant(vueTexte(s, "appareil"), appareil);
    });
}

Verification verifierSession(EtatService& etat, std::string_view jeton, std::int64_t maintenant) {
    if (jeton.empty()) return {.refus = "Jeton de session manquant."};
    json* session = nullptr;
    for (auto& s : etat.sessions) {
        if (vueTexte(s, "token") == jeton) {
            session = &s;
            break;
        }
    }
    if (session == nullptr) return {.refus = "Session inconnue ou expirée."};
    if (estVrai(*session, "revoquee")) return {.refus = "Session révoquée par le Propriétaire."};
    // A missing expiry counts as 0 and so refuses; the exact millisecond of expiry still passes.
    if (entier(*session, "expire_le_ms").value_or(0) < maintenant) {
        (*session)["revoquee"] = true;
        return {.refus = "Session expirée (durée maximale de 24 heures atteinte)."};
    }
    // Tested before the last activity is refreshed below, otherwise no session would ever be found
    // idle.
    if (inactiviteDepassee(*session, maintenant)) {
        (*session)["revoquee"] = true;
        return {.refus = "Session expirée après 5 minutes d'inactivité."};
    }
    // The account is read again at each check, so deactivating it takes effect on the next request
    // rather than at the session's expiry.
    json* compte = trouverCompteParId(etat, texte(*session, "compte_id"));
    if (compte == nullptr) return {.refus = "Compte collaborateur introuvable."};
    if (!estCompteActif(*compte)) {
        (*session)["revoquee"] = true;
        return {.refus = "Ce compte a été révoqué par le Propriétaire."};
    }
    (*session)["derniere_activite_ms"] = maintenant;
    return {.session = session, .compte = compte, .refus = {}};
}

// No value means allowed: an "operateur" is stopped for "delete" and passes for other types. An
// empty role is treated as read-only.
std::optional<std::string_view> refusRole(std::string_view role, std::string_view type) {
    if (role.empty() || role == "lecteur") {
        return "Rôle Lecteur : accès strictement en lecture seule.";
    }
    if (role == "operateur" && type == "delete") {
        return "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.";
    }
    return std::nullopt;
}

}  // namespace lan

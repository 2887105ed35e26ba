// Collaborator sessions: tokens, the session check and the role rule for changes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lan/etat_service.hpp"

namespace lan {

inline constexpr std::int64_t kDureeSessionMs = 86'400'000;
inline constexpr std::int64_t kDureeInvitationMs = 900'000;
inline constexpr std::size_t kLibelleAppareilMax = 80;

// Fills the bytes from the system's secure random source; false when it fails.
bool remplirAleatoire(std::span<unsigned char> octets);

// 32 bytes of the system's secure random source as 64 lower-case hexadecimal characters;
// nothing when that source fails.
std::optional<std::string> nouveauJeton();

// The bearer token is what identifies a session; it is never derived from the account.
bool estJetonBienForme(std::string_view jeton);

bool estCompteActif(const json& compte);

// The account as sent to collaborators: the three hashes emptied.
json comptePublic(const json& compte);

// The first account whose lower-cased `identifiant` equals the given one (already lower-cased).
json* trouverCompteParIdentifiant(EtatService& etat, std::string_view identifiant);

// Appends a new valid session for the account; the caller saves the state file.
json& creerSession(EtatService& etat, const json& compte, std::string jeton,
                   std::string libelleAppareil, std::int64_t maintenant);

// Whether a device (its cookie) signed in to this account before: one of the account's
// sessions, whatever its state, remembers it.
bool estAppareilConnu(const EtatService& etat, std::string_view compteId,
                      std::string_view appareil);

struct Verification {
    json* session = nullptr;
    json* compte = nullptr;
    std::string refus;  // empty when accepted
};

// Checks a token in the fixed order of the refusals; an accepted check records the activity.
Verification verifierSession(EtatService& etat, std::string_view jeton, std::int64_t maintenant);

// Nothing when the role may send a change of this type, else the refusal text (HTTP 403).
std::optional<std::string_view> refusRole(std::string_view role, std::string_view type);

}  // namespace lan

// Where wifi_state.json lives and how it is read and written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace lan {

// The per-user data folder: $XDG_DATA_HOME, else ~/.local/share; none when neither is known.
std::optional<std::filesystem::path> dossierDonneesParDefaut();

// {data folder}/ZELVAR/{cleaned package id}/wifi_state.json
std::filesystem::path cheminFichierEtat(const std::filesystem::path& dossierDonnees,
                                        std::string_view identifiantPaquet);

// The parsed file; nothing when it is missing or not JSON.
std::optional<nlohmann::json> lireFichierEtat(const std::filesystem::path& chemin);

// Renames a state file that is there but unreadable (cut short, garbage) beside itself as
// "{name}.illisible-{epoch ms}", before anything writes over it. Gives the new name (empty when
// there is no such file or it could not be renamed).
std::string mettreDeCoteIllisible(const std::filesystem::path& chemin, std::int64_t maintenant);

// write() until everything is written; false on an error.
bool ecrireTout(int fd, std::string_view contenu);

// How the state's files reach the disk: by default write() and fdatasync(); tests put in
// operations that fail as a full disk would.
struct EcrivainFichiers {
    std::function<bool(int fd, std::string_view octets)> ecrire = ecrireTout;
    std::function<bool(int fd)> synchroniser = synchroniserDonnees;

    static bool synchroniserDonnees(int fd);
};

// Writes a temporary file beside the target, readable by the user only, syncs it and renames it
// over the target, so a stop or a power cut at any moment leaves either the old or the new file.
bool ecrireFichierAtomique(const std::filesystem::path& chemin, std::string_view contenu,
                           const EcrivainFichiers& ecrivain = {});

// Makes the names created or renamed in a folder durable.
bool synchroniserDossier(const std::filesystem::path& dossier);

}  // namespace lan

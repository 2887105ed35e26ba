/*
 * Gathers a publication sent as separate tables and returns them as one JSON object. ouvrir
 * declares the table names and gives an id, ajouter parses one declared table at a time, and
 * terminer assembles the result. A single publication is held in enCours_, under verrou_; opening
 * another replaces it, and calls with the old id are then told it is unknown. A refused part drops
 * the whole publication, so the sender has to start again from ouvrir.
 */
#include "lan/publication.hpp"

#include <utility>

#include "lan/lecture_snapshot.hpp"

namespace lan {

using json = nlohmann::json;

std::string textePublicationInconnue() {
    return "Publication inconnue ou abandonnée";
}
std::string texteTablesDeclareesInvalides() {
    return "Tables de publication invalides";
}
std::string textePartieInattendue(std::string_view table) {
    return "Partie de publication inattendue : " + std::string(table);
}
std::string textePartieManquante(std::string_view table) {
    return "Publication incomplète : table « " + std::string(table) + " » manquante";
}
std::string textePublicationTropGrande() {
    return "Publication trop volumineuse";
}
std::string textePartieNonListe(std::string_view table) {
    return "Partie de publication invalide : « " + std::string(table) + " » n'est pas une liste";
}

std::string texteTetePublicationInvalide() {
    return "Snapshot JSON invalide : un objet sans ses tables est attendu";
}

// The list is checked in full before the lock is taken, so a bad one leaves the current
// publication untouched. Malformed JSON does not throw here: parse returns a discarded value,
// which is not an array.
std::variant<IdPublication, std::string> PublicationEnParties::ouvrir(
    std::string_view tablesDeclarees) {
    const json noms = json::parse(tablesDeclarees, nullptr, false);
    EnCours publication;
    if (!noms.is_array() || noms.size() > kTablesPublicationMax)
        return texteTablesDeclareesInvalides();
    for (const auto& nom : noms) {
        // emplace reports false for a name already present, so ["a","a"] is refused.
        if (!nom.is_string() || nom.get_ref<const std::string&>().empty() ||
            nom.get_ref<const std::string&>().size() > kNomTableMax ||
            !publication.tables.emplace(nom.get<std::string>(), Partie{}).second)
            return texteTablesDeclareesInvalides();
    }
    // Must stay declared before the guard: locals are destroyed in reverse order, so the old
    // tables are freed once the lock is released.
    std::optional<EnCours> abandonnee;  // freed after the lock
    const std::lock_guard verrou(verrou_);
    publication.id = std::to_string(++compteur_);
    abandonnee = std::exchange(enCours_, std::move(publication));
    return IdPublication{enCours_->id};
}

// Works in two locked steps with the parsing between them. The first reserves the table and its
// bytes, the second checks that the same publication is still current before storing the result.
std::optional<std::string> PublicationEnParties::ajouter(std::string_view publication,
                                                         std::string_view table,
                                                         std::string_view texte) {
    std::optional<EnCours> abandonnee;  // freed after the lock
    {
        const std::lock_guard verrou(verrou_);
        if (!enCours_ || enCours_->id != publication) return textePublicationInconnue();
        const auto partie = enCours_->tables.find(table);
        // enLecture catches a second copy of a table while the first is still being parsed; lue
        // catches one that comes later.
        if (partie == enCours_->tables.end() || partie->second.enLecture || partie->second.lue) {
            abandonnee = std::exchange(enCours_, std::nullopt);
            return textePartieInattendue(table);
        }
        // Subtracting avoids an overflowing sum, and cannot wrap because octets never passes the
        // limit. With a limit of 100 and 90 used, 10 bytes fit and 11 do not.
        if (texte.size() > octetsMax_ - enCours_->octets) {
            abandonnee = std::exchange(enCours_, std::nullopt);
            return textePublicationTropGrande();
        }
        // Counted before parsing, so parts read at the same time share one limit.
        enCours_->octets += texte.size();
        partie->second.enLecture = true;
    }

    // Read outside the lock: the other parts of the publication are read at the same time.
    auto lue = lireSnapshotJson(texte);
    std::optional<std::string> erreur;
    if (const auto* texteErreur = std::get_if<std::string>(&lue))
        erreur = "Snapshot JSON invalide : " + *texteErreur;
    else if (!std::get<json>(lue).is_array())
        erreur = textePartieNonListe(table);

    const std::lock_guard verrou(verrou_);
    // Dropped or replaced meanwhile: what was read goes with it.
    if (!enCours_ || enCours_->id != publication) return textePublicationInconnue();
    if (erreur) {
        abandonnee = std::exchange(enCours_, std::nullopt);
        return erreur;
    }
    // find cannot miss: the id still matches, and the set of names is fixed once ouvrir has stored
    // it.
    Partie& partie = enCours_->tables.find(table)->second;
    partie.enLecture = false;
    partie.lue = std::move(std::get<json>(lue));
    return std::nullopt;
}

// The publication is taken out before it is checked, so an incomplete one is lost too. A part
// still being parsed counts as missing, and its ajouter then finds the id unknown.
std::variant<json, std::string> PublicationEnParties::terminer(std::string_view publication) {
    std::optional<EnCours> finie;
    {
        const std::lock_guard verrou(verrou_);
        if (!enCours_ || enCours_->id != publication) return textePublicationInconnue();
        finie = std::exchange(enCours_, std::nullopt);
    }
    json tables = json::object();
    for (auto& [nom, partie] : finie->tables) {
        if (!partie.lue) return textePartieManquante(nom);
        tables[nom] = std::move(*partie.lue);
    }
    return tables;
}

// An id that is no longer current is ignored, so a late call cannot drop a newer publication.
void PublicationEnParties::abandonner(std::string_view publication) {
    std::optional<EnCours> abandonnee;  // freed after the lock
    const std::lock_guard verrou(verrou_);
    if (enCours_ && enCours_->id == publication) abandonnee = std::exchange(enCours_, std::nullopt);
}

}  // namespace lan

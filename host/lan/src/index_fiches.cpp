/*
 * Applies upsert and delete mutations to JSON tables of records and to a list of tombstones,
 * finding entries through in-memory indexes. Each index remembers the size of the list it
 * describes: a different size makes it rebuild, and the changes made here update list, index and
 * size together. A delete removes the record and leaves a tombstone; an upsert clears the
 * tombstone, then places the record. One Applicateur serves a whole batch, so indexes built for
 * early mutations are reused by later ones.
 */
#include "lan/index_fiches.hpp"

#include <algorithm>

namespace lan {

// The view points into objet, so it must not be used once that string is changed or moved. A
// missing key, a value that is not text and an empty string all come back as empty.
std::string_view vueTexte(const json& objet, std::string_view cle) {
    if (!objet.is_object()) return {};
    const auto it = objet.find(cle);
    if (it == objet.end() || !it->is_string()) return {};
    return it->get_ref<const std::string&>();
}

IndexFiches::Table& IndexFiches::suivre(std::string_view nom, const json& liste,
                                        bool reconstruire) {
    auto it = tables_.find(nom);
    if (it == tables_.end()) {
        it = tables_.emplace(std::string(nom), Table{}).first;
        reconstruire = true;
    }
    Table& t = it->second;
    if (reconstruire || t.taille != liste.size()) {
        t.positions.clear();
        t.doublons = false;
        for (std::size_t i = 0; i < liste.size(); ++i) {
            const auto id = vueTexte(liste[i], "id");
            // try_emplace keeps the first position of a repeated id: ids a, b, a leave a at 0 and
            // set doublons. Records without a text id share the empty key.
            if (!t.positions.try_emplace(std::string(id), i).second) t.doublons = true;
        }
        t.taille = liste.size();
    }
    return t;
}

std::optional<std::size_t> IndexFiches::chercher(std::string_view table, const json& liste,
                                                 std::string_view id) {
    if (!liste.is_array()) return std::nullopt;
    // The first pass uses the index as it stands; if the record at the found position has another
    // id, the second pass rebuilds the index and looks again. An id absent from the index ends the
    // search at once.
    for (const bool reconstruire : {false, true}) {
        const Table& t = suivre(table, liste, reconstruire);
        const auto it = t.positions.find(id);
        if (it == t.positions.end()) return std::nullopt;
        if (it->second < liste.size() && vueTexte(liste[it->second], "id") == id) {
            return it->second;
        }
    }
    return std::nullopt;
}

void IndexFiches::poser(std::string_view table, json& liste, json fiche) {
    if (!liste.is_array()) liste = json::array();
    // Copied, because a view into fiche would not survive the moves below.
    const std::string id(vueTexte(fiche, "id"));
    if (const auto position = chercher(table, liste, id)) {
        liste[*position] = std::move(fiche);
        return;
    }
    // Taken before push_back, while taille still matches the list; the new entry is then added by
    // hand instead of indexing everything again.
    Table& t = suivre(table, liste);
    liste.push_back(std::move(fiche));
    t.positions.try_emplace(id, liste.size() - 1);
    t.taille = liste.size();
}

void IndexFiches::retirer(std::string_view table, json& liste, std::string_view id) {
    if (!liste.is_array()) return;
    // With repeated ids the index knows only the first of each, so the whole list is filtered to
    // drop every record with this id, then indexed again to refresh doublons.
    if (suivre(table, liste).doublons) {
        json gardes = json::array();
        for (auto& fiche : liste) {
            if (vueTexte(fiche, "id") != id) gardes.push_back(std::move(fiche));
        }
        liste = std::move(gardes);
        suivre(table, liste, true);
        return;
    }
    const auto position = chercher(table, liste, id);
    if (!position) return;
    Table& t = suivre(table, liste);
    liste.erase(liste.begin() + static_cast<std::ptrdiff_t>(*position));
    t.positions.erase(t.positions.find(id));
    // The records after it moved up by one: integers to adjust, no text to hash again.
    for (auto& [cle, p] : t.positions) {
        // Removing position 2 of 5 turns positions 3 and 4 into 2 and 3.
        if (p > *position) --p;
    }
    t.taille = liste.size();
}

namespace {

std::string cleTombstone(std::string_view table, std::string_view id) {
    std::string cle(table);
    // Without a separator, table "ab" with id "c" and table "a" with id "bc" would share a key.
    cle += '\n';
    cle += id;
    return cle;
}

}  // namespace

void IndexTombstones::suivre(const json& tombstones) {
    if (taille_ == tombstones.size()) return;
    nombres_.clear();
    for (const auto& t : tombstones) {
        ++nombres_[cleTombstone(vueTexte(t, "table"), vueTexte(t, "id"))];
    }
    taille_ = tombstones.size();
}

void IndexTombstones::retirer(json& tombstones, std::string_view table, std::string_view id) {
    if (!tombstones.is_array()) tombstones = json::array();
    suivre(tombstones);
    const auto it = nombres_.find(cleTombstone(table, id));
    if (it == nombres_.end()) return;
    json gardees = json::array();
    for (auto& t : tombstones) {
        if (!(vueTexte(t, "table") == table && vueTexte(t, "id") == id)) {
            gardees.push_back(std::move(t));
        }
    }
    tombstones = std::move(gardees);
    nombres_.erase(it);
    taille_ = tombstones.size();
}

bool IndexTombstones::contient(const json& tombstones, std::string_view table,
                               std::string_view id) {
    if (!tombstones.is_array()) return false;
    suivre(tombstones);
    return nombres_.contains(cleTombstone(table, id));
}

void IndexTombstones::poser(json& tombstones, json tombstone) {
    const std::string table(vueTexte(tombstone, "table"));
    const std::string id(vueTexte(tombstone, "id"));
    // Clearing earlier entries first leaves one tombstone for this table and id, carrying the
    // latest details.
    retirer(tombstones, table, id);
    tombstones.push_back(std::move(tombstone));
    ++nombres_[cleTombstone(table, id)];
    taille_ = tombstones.size();
}

namespace {

class Applicateur {
  public:
    Applicateur(json& tables, json& tombstones) : tables_(tables), tombstones_(tombstones) {
        if (!tables_.is_object()) tables_ = json::object();
    }

    void appliquer(const json& mutation) {
        const auto table = vueTexte(mutation, "table");
        if (table.empty()) return;
        // The table is created here even if the mutation then has another type or no record
        // object.
        json& liste = tables_[std::string(table)];
        if (!liste.is_array()) liste = json::array();
        const auto type = vueTexte(mutation, "type");
        if (type == "delete") {
            const auto id = vueTexte(mutation, "id");
            fiches_.retirer(table, liste, id);
            tombes_.poser(tombstones_, {{"table", table},
                                        {"id", id},
                                        {"deleted_at", vueTexte(mutation, "deleted_at")},
                                        {"deleted_by", vueTexte(mutation, "utilisateur")}});
        } else if (type == "upsert") {
            const auto it = mutation.find("record");
            if (it == mutation.end() || !it->is_object()) return;
            tombes_.retirer(tombstones_, table, vueTexte(*it, "id"));
            fiches_.poser(table, liste, *it);
        }
    }

  private:
    json& tables_;
    json& tombstones_;
    IndexFiches fiches_;
    IndexTombstones tombes_;
};

}  // namespace

void appliquerMutations(json& tables, json& tombstones, const json& mutations) {
    if (!mutations.is_array()) return;
    Applicateur applicateur(tables, tombstones);
    for (const auto& mutation : mutations) applicateur.appliquer(mutation);
}

void appliquerMutations(json& tables, json& tombstones, const FileMutations& mutations,
                        const std::function<void(const json&)>& avant) {
    Applicateur applicateur(tables, tombstones);
    for (const auto& mutation : mutations) {
        // The callback runs before its own mutation is applied, so it can still see the state left
        // by the previous ones.
        if (avant) avant(*mutation);
        applicateur.appliquer(*mutation);
    }
}

}  // namespace lan

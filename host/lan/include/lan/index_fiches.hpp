// Records and tombstones of the service's copy found by id without scanning their lists, so a
// change costs the same whatever the size of the tables, of the tombstones and of the queue.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lan {

using json = nlohmann::json;

// The text at `cle` without a copy; empty when absent or not text.
std::string_view vueTexte(const json& objet, std::string_view cle);

struct HachageTexte {
    using is_transparent = void;
    std::size_t operator()(std::string_view t) const { return std::hash<std::string_view>{}(t); }
};
template <typename V>
using TableParTexte = std::unordered_map<std::string, V, HachageTexte, std::equal_to<>>;

// Where each record of a table sits. An index that no longer matches its list (the list was
// replaced or grew behind its back) is rebuilt on the next look-up.
class IndexFiches {
  public:
    // Position of the first record with this id in the table's list.
    std::optional<std::size_t> chercher(std::string_view table, const json& liste,
                                        std::string_view id);
    // Replaces the first record with the same id, or appends it.
    void poser(std::string_view table, json& liste, json fiche);
    // Removes every record with this id.
    void retirer(std::string_view table, json& liste, std::string_view id);
    void oublier() { tables_.clear(); }

  private:
    struct Table {
        TableParTexte<std::size_t> positions;
        std::size_t taille = 0;
        bool doublons = false;  // several records share an id: removals scan the list
    };
    Table& suivre(std::string_view nom, const json& liste, bool reconstruire = false);
    TableParTexte<Table> tables_;
};

// Which records have tombstones, so that a change to a record without one scans nothing.
class IndexTombstones {
  public:
    // Removes every tombstone of this record.
    void retirer(json& tombstones, std::string_view table, std::string_view id);
    // Removes the record's older tombstones and appends this one.
    void poser(json& tombstones, json tombstone);
    bool contient(const json& tombstones, std::string_view table, std::string_view id);
    void oublier() { taille_ = kInconnue; }

  private:
    static constexpr std::size_t kInconnue = static_cast<std::size_t>(-1);
    void suivre(const json& tombstones);
    TableParTexte<std::size_t> nombres_;  // "{table}\n{id}" -> tombstones of that record
    std::size_t taille_ = kInconnue;
};

// Lays queued changes, in order, over tables and tombstones: an upsert replaces the record with
// the same id or is appended and clears the record's tombstones; a delete removes the record and
// leaves its tombstone (`deleted_at` of the change, `deleted_by` its author).
void appliquerMutations(json& tables, json& tombstones, const json& mutations);

// Accepted changes in acceptance order. Each is shared and never changed once queued, so a copy
// of the queue (for a state image or a pull being written) costs pointers, not records.
using FileMutations = std::vector<std::shared_ptr<const json>>;
// `avant` runs before each change is laid.
void appliquerMutations(json& tables, json& tombstones, const FileMutations& mutations,
                        const std::function<void(const json&)>& avant = {});

}  // namespace lan

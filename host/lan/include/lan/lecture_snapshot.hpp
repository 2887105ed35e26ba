// Reading the owner's published snapshot: its tables, most of its size, are read side by side.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

namespace lan {

// The snapshot as the JSON reader reads it, or that reader's error text (or the nesting refusal).
// The members of "tables" are read on two threads at once; a text of any other shape, or one the
// reader refuses, is read whole, so the result and the errors are those of one reading.
std::variant<nlohmann::json, std::string> lireSnapshotJson(std::string_view texte);

}  // namespace lan
